unit shared_module_baseServer;

// Server code of the IDL module Shared. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, shared_module_baseClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TCounterSkeleton = class(QuorvanRuntime.TCorbaDispatch, Counter)
  protected
    function DoTotal: Count; virtual; abstract;
  public
    function Total: Count;
  end;

  TCounter = class(TCounterSkeleton)
  // <quorvan:Counter>
  // </quorvan:Counter>
  protected
    function DoTotal: Count; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TCounterSkeleton

function TCounterSkeleton.Total: Count;
begin
  Result := DoTotal;
end;

// TCounter

function TCounter.DoTotal: Count;
// <quorvan:Counter.Total>
begin
  Result := Default(Count);
end;
// </quorvan:Counter.Total>

end.