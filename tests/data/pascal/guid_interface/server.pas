unit guid_interfaceServer;

// Server code of the IDL module Guided. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, guid_interfaceClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TGuidedSkeleton = class(QuorvanRuntime.TCorbaDispatch, IGuided)
  protected
    function DoValue: Integer; virtual; abstract;
  public
    function Value: Integer;
  end;

  TGuided = class(TGuidedSkeleton)
  // <quorvan:IGuided>
  // </quorvan:IGuided>
  protected
    function DoValue: Integer; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TGuidedSkeleton

function TGuidedSkeleton.Value: Integer;
begin
  Result := DoValue;
end;

// TGuided

function TGuided.DoValue: Integer;
// <quorvan:IGuided.Value>
begin
  Result := Default(Integer);
end;
// </quorvan:IGuided.Value>

end.