unit included_parentsServer;

// Server code of the IDL module Notify. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, included_parents_baseClient, included_parents_baseServer, included_parentsClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TPublishSkeleton = class(QuorvanRuntime.TCorbaDispatch, Publish)
  protected
    procedure Dooffer(const what: AnsiString); virtual; abstract;
  public
    procedure offer(const what: AnsiString);
  end;

  TPublish = class(TPublishSkeleton)
  // <quorvan:Publish>
  // </quorvan:Publish>
  protected
    procedure Dooffer(const what: AnsiString); override;
  end;

  TPushConsumerSkeleton = class(TPublish, PushConsumer)
  protected
    procedure Dopush(const data: OleVariant); virtual; abstract;
    procedure Dodisconnect_push_consumer; virtual; abstract;
  public
    procedure push(const data: OleVariant);
    procedure disconnect_push_consumer;
  end;

  TPushConsumer = class(TPushConsumerSkeleton)
  // <quorvan:PushConsumer>
  // </quorvan:PushConsumer>
  protected
    procedure Dopush(const data: OleVariant); override;
    procedure Dodisconnect_push_consumer; override;
  end;

  TSourceSkeleton = class(TPublish, Source, included_parents_baseClient.Supplier)
  protected
    procedure Domore; virtual; abstract;
    function Doget_level: Level; virtual; abstract;
  public
    procedure more;
    function get_level: Level;
  end;

  TSource = class(TSourceSkeleton)
  // <quorvan:Source>
  // </quorvan:Source>
  protected
    procedure Domore; override;
    function Doget_level: Level; override;
  end;

  TTypedProxySkeleton = class(TPublish, TypedProxy, included_parents_baseClient.Typed)
  protected
    function Dotyped_consumer: IInterface; virtual; abstract;
    procedure Dopush(const data: OleVariant); virtual; abstract;
    procedure Dodisconnect_push_consumer; virtual; abstract;
  public
    function typed_consumer: IInterface;
    procedure push(const data: OleVariant);
    procedure disconnect_push_consumer;
  end;

  TTypedProxy = class(TTypedProxySkeleton)
  // <quorvan:TypedProxy>
  // </quorvan:TypedProxy>
  protected
    function Dotyped_consumer: IInterface; override;
    procedure Dopush(const data: OleVariant); override;
    procedure Dodisconnect_push_consumer; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TPublishSkeleton

procedure TPublishSkeleton.offer(const what: AnsiString);
begin
  Dooffer(what);
end;

// TPushConsumerSkeleton

procedure TPushConsumerSkeleton.push(const data: OleVariant);
begin
  Dopush(data);
end;

procedure TPushConsumerSkeleton.disconnect_push_consumer;
begin
  Dodisconnect_push_consumer;
end;

// TSourceSkeleton

procedure TSourceSkeleton.more;
begin
  Domore;
end;

function TSourceSkeleton.get_level: Level;
begin
  Result := Doget_level;
end;

// TTypedProxySkeleton

function TTypedProxySkeleton.typed_consumer: IInterface;
begin
  Result := Dotyped_consumer;
end;

procedure TTypedProxySkeleton.push(const data: OleVariant);
begin
  Dopush(data);
end;

procedure TTypedProxySkeleton.disconnect_push_consumer;
begin
  Dodisconnect_push_consumer;
end;

// TPublish

procedure TPublish.Dooffer(const what: AnsiString);
// <quorvan:Publish.offer>
begin
end;
// </quorvan:Publish.offer>

// TPushConsumer

procedure TPushConsumer.Dopush(const data: OleVariant);
// <quorvan:PushConsumer.push>
begin
end;
// </quorvan:PushConsumer.push>

procedure TPushConsumer.Dodisconnect_push_consumer;
// <quorvan:PushConsumer.disconnect_push_consumer>
begin
end;
// </quorvan:PushConsumer.disconnect_push_consumer>

// TSource

procedure TSource.Domore;
// <quorvan:Source.more>
begin
end;
// </quorvan:Source.more>

function TSource.Doget_level: Level;
// <quorvan:Source.get_level>
begin
  Result := Default(Level);
end;
// </quorvan:Source.get_level>

// TTypedProxy

function TTypedProxy.Dotyped_consumer: IInterface;
// <quorvan:TypedProxy.typed_consumer>
begin
  Result := Default(IInterface);
end;
// </quorvan:TypedProxy.typed_consumer>

procedure TTypedProxy.Dopush(const data: OleVariant);
// <quorvan:TypedProxy.push>
begin
end;
// </quorvan:TypedProxy.push>

procedure TTypedProxy.Dodisconnect_push_consumer;
// <quorvan:TypedProxy.disconnect_push_consumer>
begin
end;
// </quorvan:TypedProxy.disconnect_push_consumer>

end.