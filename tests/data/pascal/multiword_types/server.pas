unit multiword_typesServer;

// Server code of the IDL module MultiWord. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, multiword_typesClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TUseSkeleton = class(QuorvanRuntime.TCorbaDispatch, IUse)
  protected
    function DoAdd(const A: Word; const B: Cardinal; const C: Extended): Int64; virtual; abstract;
  public
    function Add(const A: Word; const B: Cardinal; const C: Extended): Int64;
  end;

  TUse = class(TUseSkeleton)
  // <quorvan:IUse>
  // </quorvan:IUse>
  protected
    function DoAdd(const A: Word; const B: Cardinal; const C: Extended): Int64; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TUseSkeleton

function TUseSkeleton.Add(const A: Word; const B: Cardinal; const C: Extended): Int64;
begin
  Result := DoAdd(A, B, C);
end;

// TUse

function TUse.DoAdd(const A: Word; const B: Cardinal; const C: Extended): Int64;
// <quorvan:IUse.Add>
begin
  Result := Default(Int64);
end;
// </quorvan:IUse.Add>

end.