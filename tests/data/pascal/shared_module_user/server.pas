unit shared_module_userServer;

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
  QuorvanRuntime, shared_module_baseClient, shared_module_baseServer, shared_module_userClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TPairCounterSkeleton = class(TCounter, PairCounter)
  protected
    function DoAdd(const p: Pair): Count; virtual; abstract;
  public
    function Add(const p: Pair): Count;
  end;

  TPairCounter = class(TPairCounterSkeleton)
  // <quorvan:PairCounter>
  // </quorvan:PairCounter>
  protected
    function DoAdd(const p: Pair): Count; override;
  end;

  TOtherSkeleton = class(QuorvanRuntime.TCorbaDispatch, Other)
  protected
    function DoMake(const n: Count): Pair; virtual; abstract;
  public
    function Make(const n: Count): Pair;
  end;

  TOther = class(TOtherSkeleton)
  // <quorvan:Other>
  // </quorvan:Other>
  protected
    function DoMake(const n: Count): Pair; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TPairCounterSkeleton

function TPairCounterSkeleton.Add(const p: Pair): Count;
begin
  Result := DoAdd(p);
end;

// TOtherSkeleton

function TOtherSkeleton.Make(const n: Count): Pair;
begin
  Result := DoMake(n);
end;

// TPairCounter

function TPairCounter.DoAdd(const p: Pair): Count;
// <quorvan:PairCounter.Add>
begin
  Result := Default(Count);
end;
// </quorvan:PairCounter.Add>

// TOther

function TOther.DoMake(const n: Count): Pair;
// <quorvan:Other.Make>
begin
  Result := Default(Pair);
end;
// </quorvan:Other.Make>

end.