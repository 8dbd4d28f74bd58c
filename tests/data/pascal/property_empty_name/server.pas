unit property_empty_nameServer;

// Server code of the IDL module EmptyName. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, property_empty_nameClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TOddSkeleton = class(QuorvanRuntime.TCorbaDispatch, IOdd)
  protected
    function Doget_: Integer; virtual; abstract;
    procedure DoRun; virtual; abstract;
  public
    function get_: Integer;
    procedure Run;
  end;

  TOdd = class(TOddSkeleton)
  // <quorvan:IOdd>
  // </quorvan:IOdd>
  protected
    function Doget_: Integer; override;
    procedure DoRun; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TOddSkeleton

function TOddSkeleton.get_: Integer;
begin
  Result := Doget_;
end;

procedure TOddSkeleton.Run;
begin
  DoRun;
end;

// TOdd

function TOdd.Doget_: Integer;
// <quorvan:IOdd.get_>
begin
  Result := Default(Integer);
end;
// </quorvan:IOdd.get_>

procedure TOdd.DoRun;
// <quorvan:IOdd.Run>
begin
end;
// </quorvan:IOdd.Run>

end.