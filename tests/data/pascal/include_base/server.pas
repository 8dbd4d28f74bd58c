unit include_baseServer;

// Server code of the IDL module IncBase. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, include_baseClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TBaseSkeleton = class(QuorvanRuntime.TCorbaDispatch, IBase)
  protected
    procedure DoPing; virtual; abstract;
  public
    procedure Ping;
  end;

  TBase = class(TBaseSkeleton)
  // <quorvan:IBase>
  // </quorvan:IBase>
  protected
    procedure DoPing; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TBaseSkeleton

procedure TBaseSkeleton.Ping;
begin
  DoPing;
end;

// TBase

procedure TBase.DoPing;
// <quorvan:IBase.Ping>
begin
end;
// </quorvan:IBase.Ping>

end.