unit clash_runtime_namesServer;

// Server code of the IDL module RuntimeClash. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, clash_runtime_namesClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TCorbaDispatch_Skeleton = class(QuorvanRuntime.TCorbaDispatch, ICorbaDispatch)
  protected
    procedure DoPing; virtual; abstract;
  public
    procedure Ping;
  end;

  TCorbaDispatch_ = class(TCorbaDispatch_Skeleton)
  // <quorvan:ICorbaDispatch>
  // </quorvan:ICorbaDispatch>
  protected
    procedure DoPing; override;
  end;

  TSecurityCheck_Skeleton = class(TCorbaDispatch_, ISecurityCheck)
  protected
    procedure DoPong; virtual; abstract;
  public
    procedure Pong;
  end;

  TSecurityCheck_ = class(TSecurityCheck_Skeleton)
  // <quorvan:ISecurityCheck>
  // </quorvan:ISecurityCheck>
  protected
    procedure DoPong; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TCorbaDispatch_Skeleton

procedure TCorbaDispatch_Skeleton.Ping;
begin
  DoPing;
end;

// TSecurityCheck_Skeleton

procedure TSecurityCheck_Skeleton.Pong;
begin
  DoPong;
end;

// TCorbaDispatch_

procedure TCorbaDispatch_.DoPing;
// <quorvan:ICorbaDispatch.Ping>
begin
end;
// </quorvan:ICorbaDispatch.Ping>

// TSecurityCheck_

procedure TSecurityCheck_.DoPong;
// <quorvan:ISecurityCheck.Pong>
begin
end;
// </quorvan:ISecurityCheck.Pong>

end.