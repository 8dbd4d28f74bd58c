unit included_parents_baseServer;

// Server code of the IDL module Events. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, included_parents_baseClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TPushConsumerSkeleton = class(QuorvanRuntime.TCorbaDispatch, PushConsumer)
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

  TSupplierSkeleton = class(QuorvanRuntime.TCorbaDispatch, Supplier)
  protected
    function Doget_level: Level; virtual; abstract;
  public
    function get_level: Level;
  end;

  TSupplier = class(TSupplierSkeleton)
  // <quorvan:Supplier>
  // </quorvan:Supplier>
  protected
    function Doget_level: Level; override;
  end;

  TTypedSkeleton = class(TPushConsumer, Typed)
  protected
    function Dotyped_consumer: IInterface; virtual; abstract;
  public
    function typed_consumer: IInterface;
  end;

  TTyped = class(TTypedSkeleton)
  // <quorvan:Typed>
  // </quorvan:Typed>
  protected
    function Dotyped_consumer: IInterface; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TPushConsumerSkeleton

procedure TPushConsumerSkeleton.push(const data: OleVariant);
begin
  Dopush(data);
end;

procedure TPushConsumerSkeleton.disconnect_push_consumer;
begin
  Dodisconnect_push_consumer;
end;

// TSupplierSkeleton

function TSupplierSkeleton.get_level: Level;
begin
  Result := Doget_level;
end;

// TTypedSkeleton

function TTypedSkeleton.typed_consumer: IInterface;
begin
  Result := Dotyped_consumer;
end;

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

// TSupplier

function TSupplier.Doget_level: Level;
// <quorvan:Supplier.get_level>
begin
  Result := Default(Level);
end;
// </quorvan:Supplier.get_level>

// TTyped

function TTyped.Dotyped_consumer: IInterface;
// <quorvan:Typed.typed_consumer>
begin
  Result := Default(IInterface);
end;
// </quorvan:Typed.typed_consumer>

end.