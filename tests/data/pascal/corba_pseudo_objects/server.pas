unit corba_pseudo_objectsServer;

// Server code of the IDL module Pseudo. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, corba_pseudo_objectsClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TSenderSkeleton = class(QuorvanRuntime.TCorbaDispatch, Sender)
  protected
    procedure Doreceived_reply(const id: Integer; const env: QuorvanRuntime.Environment); virtual; abstract;
    function Doget_policy(const policy_type: Cardinal): QuorvanRuntime.Policy; virtual; abstract;
  public
    procedure received_reply(const id: Integer; const env: QuorvanRuntime.Environment);
    function get_policy(const policy_type: Cardinal): QuorvanRuntime.Policy;
  end;

  TSender = class(TSenderSkeleton)
  // <quorvan:Sender>
  // </quorvan:Sender>
  protected
    procedure Doreceived_reply(const id: Integer; const env: QuorvanRuntime.Environment); override;
    function Doget_policy(const policy_type: Cardinal): QuorvanRuntime.Policy; override;
  end;

  TAdminSkeleton = class(QuorvanRuntime.TCorbaDispatch, Admin)
  protected
    function Docurrent: Policy; virtual; abstract;
  public
    function current: Policy;
  end;

  TAdmin = class(TAdminSkeleton)
  // <quorvan:Admin>
  // </quorvan:Admin>
  protected
    function Docurrent: Policy; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TSenderSkeleton

procedure TSenderSkeleton.received_reply(const id: Integer; const env: QuorvanRuntime.Environment);
begin
  Doreceived_reply(id, env);
end;

function TSenderSkeleton.get_policy(const policy_type: Cardinal): QuorvanRuntime.Policy;
begin
  Result := Doget_policy(policy_type);
end;

// TAdminSkeleton

function TAdminSkeleton.current: Policy;
begin
  Result := Docurrent;
end;

// TSender

procedure TSender.Doreceived_reply(const id: Integer; const env: QuorvanRuntime.Environment);
// <quorvan:Sender.received_reply>
begin
end;
// </quorvan:Sender.received_reply>

function TSender.Doget_policy(const policy_type: Cardinal): QuorvanRuntime.Policy;
// <quorvan:Sender.get_policy>
begin
  Result := Default(QuorvanRuntime.Policy);
end;
// </quorvan:Sender.get_policy>

// TAdmin

function TAdmin.Docurrent: Policy;
// <quorvan:Admin.current>
begin
  Result := Default(Policy);
end;
// </quorvan:Admin.current>

end.