unit InventoryServer;

// Server skeleton of the IDL module Inventory: one implementation class
// per interface. Fill in the method bodies; until then every operation
// returns default values, and secured operations are refused by
// CheckSecurity unless the program installs a SecurityCheck.

{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}

interface

uses
  QuorvanRuntime, InventoryIntf;

type
  TInvWarehouse = class(TCorbaDispatch, IWarehouse)
  public
    procedure set_Name(const Value: AnsiString);
    function get_Name: AnsiString;
    function get_ItemCount: Integer;
    function get_Item(const Sku: TSku): IStockItem;
    function Receive(const Sku: TSku; const Quantity: TQuantity; out MovementId: Integer): TQuantity;
    function Issue(const Sku: TSku; const Quantity: TQuantity; out MovementId: Integer): TQuantity;
    procedure Move(const Sku: TSku; const Target: IWarehouse; var Quantity: TQuantity);
    procedure History(const Sku: TSku; out LastMovement: TMovement; out Count: Integer);
  end;

  TInvStockItem = class(TCorbaDispatch, IStockItem)
  public
    function get_Sku: TSku;
    function get_OnHand: TQuantity;
    procedure set_Description(const Value: AnsiString);
    function get_Description: AnsiString;
    function get_Warehouse: IWarehouse;
  end;

  TInvBranchWarehouse = class(TInvWarehouse, IBranchWarehouse)
  public
    function get_Main: IWarehouse;
    procedure Replenish(const Sku: TSku; var Quantity: TQuantity);
  end;

implementation

// TInvWarehouse

procedure TInvWarehouse.set_Name(const Value: AnsiString);
begin
end;

function TInvWarehouse.get_Name: AnsiString;
begin
  Result := Default(AnsiString);
end;

function TInvWarehouse.get_ItemCount: Integer;
begin
  Result := Default(Integer);
end;

function TInvWarehouse.get_Item(const Sku: TSku): IStockItem;
begin
  Result := Default(IStockItem);
end;

function TInvWarehouse.Receive(const Sku: TSku; const Quantity: TQuantity; out MovementId: Integer): TQuantity;
begin
  MovementId := Default(Integer);
  Result := Default(TQuantity);
end;

function TInvWarehouse.Issue(const Sku: TSku; const Quantity: TQuantity; out MovementId: Integer): TQuantity;
begin
  CheckSecurity('IWarehouse', 'Issue');
  MovementId := Default(Integer);
  Result := Default(TQuantity);
end;

procedure TInvWarehouse.Move(const Sku: TSku; const Target: IWarehouse; var Quantity: TQuantity);
begin
end;

procedure TInvWarehouse.History(const Sku: TSku; out LastMovement: TMovement; out Count: Integer);
begin
  LastMovement := Default(TMovement);
  Count := Default(Integer);
end;

// TInvStockItem

function TInvStockItem.get_Sku: TSku;
begin
  Result := Default(TSku);
end;

function TInvStockItem.get_OnHand: TQuantity;
begin
  Result := Default(TQuantity);
end;

procedure TInvStockItem.set_Description(const Value: AnsiString);
begin
end;

function TInvStockItem.get_Description: AnsiString;
begin
  Result := Default(AnsiString);
end;

function TInvStockItem.get_Warehouse: IWarehouse;
begin
  Result := Default(IWarehouse);
end;

// TInvBranchWarehouse

function TInvBranchWarehouse.get_Main: IWarehouse;
begin
  Result := Default(IWarehouse);
end;

procedure TInvBranchWarehouse.Replenish(const Sku: TSku; var Quantity: TQuantity);
begin
end;

end.
