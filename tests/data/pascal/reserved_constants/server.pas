unit reserved_constantsServer;

// Server code of the IDL module ReservedConsts. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, reserved_constantsClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TUseSkeleton = class(QuorvanRuntime.TCorbaDispatch, IUse)
  protected
    function DoValue: Integer; virtual; abstract;
  public
    function Value: Integer;
  end;

  TUse = class(TUseSkeleton)
  // <quorvan:IUse>
  // </quorvan:IUse>
  protected
    function DoValue: Integer; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TUseSkeleton

function TUseSkeleton.Value: Integer;
begin
  Result := DoValue;
end;

// TUse

function TUse.DoValue: Integer;
// <quorvan:IUse.Value>
begin
  Result := Default(Integer);
end;
// </quorvan:IUse.Value>

end.