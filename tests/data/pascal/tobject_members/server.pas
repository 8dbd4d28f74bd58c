unit tobject_membersServer;

// Server code of the IDL module ObjectMembers. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, tobject_membersClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  THidesSkeleton = class(QuorvanRuntime.TCorbaDispatch, IHides)
  protected
    procedure DoDestroy; virtual; abstract;
    function DoToString: WideString; virtual; abstract;
    procedure DoDispatch(var Message: Integer); virtual; abstract;
    procedure DoFree; virtual; abstract;
    function DoClassName: WideString; virtual; abstract;
    function Doget_Free: Integer; virtual; abstract;
  public
    procedure Destroy_;
    function ToString_: WideString;
    procedure Dispatch_(var Message: Integer);
    procedure Free_;
    function ClassName_: WideString;
    function get_Free: Integer;
  end;

  THides = class(THidesSkeleton)
  // <quorvan:IHides>
  // </quorvan:IHides>
  protected
    procedure DoDestroy; override;
    function DoToString: WideString; override;
    procedure DoDispatch(var Message: Integer); override;
    procedure DoFree; override;
    function DoClassName: WideString; override;
    function Doget_Free: Integer; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// THidesSkeleton

procedure THidesSkeleton.Destroy_;
begin
  DoDestroy;
end;

function THidesSkeleton.ToString_: WideString;
begin
  Result := DoToString;
end;

procedure THidesSkeleton.Dispatch_(var Message: Integer);
begin
  DoDispatch(Message);
end;

procedure THidesSkeleton.Free_;
begin
  DoFree;
end;

function THidesSkeleton.ClassName_: WideString;
begin
  Result := DoClassName;
end;

function THidesSkeleton.get_Free: Integer;
begin
  Result := Doget_Free;
end;

// THides

procedure THides.DoDestroy;
// <quorvan:IHides.Destroy>
begin
end;
// </quorvan:IHides.Destroy>

function THides.DoToString: WideString;
// <quorvan:IHides.ToString>
begin
  Result := Default(WideString);
end;
// </quorvan:IHides.ToString>

procedure THides.DoDispatch(var Message: Integer);
// <quorvan:IHides.Dispatch>
begin
end;
// </quorvan:IHides.Dispatch>

procedure THides.DoFree;
// <quorvan:IHides.Free>
begin
end;
// </quorvan:IHides.Free>

function THides.DoClassName: WideString;
// <quorvan:IHides.ClassName>
begin
  Result := Default(WideString);
end;
// </quorvan:IHides.ClassName>

function THides.Doget_Free: Integer;
// <quorvan:IHides.get_Free>
begin
  Result := Default(Integer);
end;
// </quorvan:IHides.get_Free>

end.