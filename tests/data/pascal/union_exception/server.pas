unit union_exceptionServer;

// Server code of the IDL module UnionEx. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, union_exceptionClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TUseSkeleton = class(QuorvanRuntime.TCorbaDispatch, IUse)
  protected
    function DoGet: TValue; virtual; abstract;
    procedure DoPut(const c: TByColor; out b: TByChar; var m: TAllManaged); virtual; abstract;
    function DoHold: THolder; virtual; abstract;
  public
    function Get: TValue;
    procedure Put(const c: TByColor; out b: TByChar; var m: TAllManaged);
    function Hold: THolder;
  end;

  TUse = class(TUseSkeleton)
  // <quorvan:IUse>
  // </quorvan:IUse>
  protected
    function DoGet: TValue; override;
    procedure DoPut(const c: TByColor; out b: TByChar; var m: TAllManaged); override;
    function DoHold: THolder; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TUseSkeleton

function TUseSkeleton.Get: TValue;
begin
  Result := DoGet;
end;

procedure TUseSkeleton.Put(const c: TByColor; out b: TByChar; var m: TAllManaged);
begin
  DoPut(c, b, m);
end;

function TUseSkeleton.Hold: THolder;
begin
  Result := DoHold;
end;

// TUse

function TUse.DoGet: TValue;
// <quorvan:IUse.Get>
begin
  Result := Default(TValue);
end;
// </quorvan:IUse.Get>

procedure TUse.DoPut(const c: TByColor; out b: TByChar; var m: TAllManaged);
// <quorvan:IUse.Put>
begin
  b := Default(TByChar);
end;
// </quorvan:IUse.Put>

function TUse.DoHold: THolder;
// <quorvan:IUse.Hold>
begin
  Result := Default(THolder);
end;
// </quorvan:IUse.Hold>

end.