unit scoped_namesServer;

// Server code of the IDL module Scoped. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, scoped_namesClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TUseSkeleton = class(QuorvanRuntime.TCorbaDispatch, IUse)
  protected
    function DoMove(const From: TPoint): TPoint; virtual; abstract;
  public
    function Move(const From: TPoint): TPoint;
  end;

  TUse = class(TUseSkeleton)
  // <quorvan:IUse>
  // </quorvan:IUse>
  protected
    function DoMove(const From: TPoint): TPoint; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TUseSkeleton

function TUseSkeleton.Move(const From: TPoint): TPoint;
begin
  Result := DoMove(From);
end;

// TUse

function TUse.DoMove(const From: TPoint): TPoint;
// <quorvan:IUse.Move>
begin
  Result := Default(TPoint);
end;
// </quorvan:IUse.Move>

end.