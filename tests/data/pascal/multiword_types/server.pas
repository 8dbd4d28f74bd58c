unit MultiWordServer;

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
  QuorvanRuntime, MultiWordClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TUseSkeleton = class(QuorvanRuntime.TCorbaDispatch, IUse)
  protected
    function Dolong(const &in: (; const A: SmallInt; const long_: Cardinal; const &in: ,; const C: Double): Integer; virtual; abstract;
  public
    function long(const &in: (; const A: SmallInt; const long_: Cardinal; const &in: ,; const C: Double): Integer;
  end;

  TUse = class(TUseSkeleton)
  // <quorvan:IUse>
  // </quorvan:IUse>
  protected
    function Dolong(const &in: (; const A: SmallInt; const long_: Cardinal; const &in: ,; const C: Double): Integer; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TUseSkeleton

function TUseSkeleton.long(const &in: (; const A: SmallInt; const long_: Cardinal; const &in: ,; const C: Double): Integer;
begin
  Result := Dolong(&in, A, long_, &in, C);
end;

// TUse

function TUse.Dolong(const &in: (; const A: SmallInt; const long_: Cardinal; const &in: ,; const C: Double): Integer;
// <quorvan:IUse.long>
begin
  Result := Default(Integer);
end;
// </quorvan:IUse.long>

end.