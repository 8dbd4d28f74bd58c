unit CorbaTypesServer;

// Server code of the IDL module CorbaTypes. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, CorbaTypesClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TnspectorSkeleton = class(QuorvanRuntime.TCorbaDispatch, Inspector)
  protected
    function DoKindOf(const value: OleVariant): QuorvanRuntime.TypeCode; virtual; abstract;
    function DoResolve(const name: AnsiString; out who: QuorvanRuntime.Principal): IInterface; virtual; abstract;
    procedure DoDescribe(const kinds: TypeCodes; var item: Described; out extra: QuorvanRuntime.ValueBase); virtual; abstract;
  public
    function KindOf(const value: OleVariant): QuorvanRuntime.TypeCode;
    function Resolve(const name: AnsiString; out who: QuorvanRuntime.Principal): IInterface;
    procedure Describe(const kinds: TypeCodes; var item: Described; out extra: QuorvanRuntime.ValueBase);
  end;

  Tnspector = class(TnspectorSkeleton)
  // <quorvan:Inspector>
  // </quorvan:Inspector>
  protected
    function DoKindOf(const value: OleVariant): QuorvanRuntime.TypeCode; override;
    function DoResolve(const name: AnsiString; out who: QuorvanRuntime.Principal): IInterface; override;
    procedure DoDescribe(const kinds: TypeCodes; var item: Described; out extra: QuorvanRuntime.ValueBase); override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TnspectorSkeleton

function TnspectorSkeleton.KindOf(const value: OleVariant): QuorvanRuntime.TypeCode;
begin
  Result := DoKindOf(value);
end;

function TnspectorSkeleton.Resolve(const name: AnsiString; out who: QuorvanRuntime.Principal): IInterface;
begin
  Result := DoResolve(name, who);
end;

procedure TnspectorSkeleton.Describe(const kinds: TypeCodes; var item: Described; out extra: QuorvanRuntime.ValueBase);
begin
  DoDescribe(kinds, item, extra);
end;

// Tnspector

function Tnspector.DoKindOf(const value: OleVariant): QuorvanRuntime.TypeCode;
// <quorvan:Inspector.KindOf>
begin
  Result := Default(QuorvanRuntime.TypeCode);
end;
// </quorvan:Inspector.KindOf>

function Tnspector.DoResolve(const name: AnsiString; out who: QuorvanRuntime.Principal): IInterface;
// <quorvan:Inspector.Resolve>
begin
  who := Default(QuorvanRuntime.Principal);
  Result := Default(IInterface);
end;
// </quorvan:Inspector.Resolve>

procedure Tnspector.DoDescribe(const kinds: TypeCodes; var item: Described; out extra: QuorvanRuntime.ValueBase);
// <quorvan:Inspector.Describe>
begin
  extra := Default(QuorvanRuntime.ValueBase);
end;
// </quorvan:Inspector.Describe>

end.