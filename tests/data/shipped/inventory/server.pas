unit InventoryServer;

// Server code of the IDL module Inventory. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, InventoryIntf
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TInvWarehouseSkeleton = class(QuorvanRuntime.TCorbaDispatch, IWarehouse)
  protected
    procedure Doset_Name(const Value: AnsiString); virtual; abstract;
    function Doget_Name: AnsiString; virtual; abstract;
    function Doget_ItemCount: Integer; virtual; abstract;
    function Doget_Item(const Sku: TSku): IStockItem; virtual; abstract;
    function DoReceive(const Sku: TSku; const Quantity: TQuantity; out MovementId: Integer): TQuantity; virtual; abstract;
    function DoIssue(const Sku: TSku; const Quantity: TQuantity; out MovementId: Integer): TQuantity; virtual; abstract;
    procedure DoMove(const Sku: TSku; const Target: IWarehouse; var Quantity: TQuantity); virtual; abstract;
    procedure DoHistory(const Sku: TSku; out LastMovement: TMovement; out Count: Integer); virtual; abstract;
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

  TInvWarehouse = class(TInvWarehouseSkeleton)
  // <quorvan:IWarehouse>
  // </quorvan:IWarehouse>
  protected
    procedure Doset_Name(const Value: AnsiString); override;
    function Doget_Name: AnsiString; override;
    function Doget_ItemCount: Integer; override;
    function Doget_Item(const Sku: TSku): IStockItem; override;
    function DoReceive(const Sku: TSku; const Quantity: TQuantity; out MovementId: Integer): TQuantity; override;
    function DoIssue(const Sku: TSku; const Quantity: TQuantity; out MovementId: Integer): TQuantity; override;
    procedure DoMove(const Sku: TSku; const Target: IWarehouse; var Quantity: TQuantity); override;
    procedure DoHistory(const Sku: TSku; out LastMovement: TMovement; out Count: Integer); override;
  end;

  TInvStockItemSkeleton = class(QuorvanRuntime.TCorbaDispatch, IStockItem)
  protected
    function Doget_Sku: TSku; virtual; abstract;
    function Doget_OnHand: TQuantity; virtual; abstract;
    procedure Doset_Description(const Value: AnsiString); virtual; abstract;
    function Doget_Description: AnsiString; virtual; abstract;
    function Doget_Warehouse: IWarehouse; virtual; abstract;
  public
    function get_Sku: TSku;
    function get_OnHand: TQuantity;
    procedure set_Description(const Value: AnsiString);
    function get_Description: AnsiString;
    function get_Warehouse: IWarehouse;
  end;

  TInvStockItem = class(TInvStockItemSkeleton)
  // <quorvan:IStockItem>
  // </quorvan:IStockItem>
  protected
    function Doget_Sku: TSku; override;
    function Doget_OnHand: TQuantity; override;
    procedure Doset_Description(const Value: AnsiString); override;
    function Doget_Description: AnsiString; override;
    function Doget_Warehouse: IWarehouse; override;
  end;

  TInvBranchWarehouseSkeleton = class(TInvWarehouse, IBranchWarehouse)
  protected
    function Doget_Main: IWarehouse; virtual; abstract;
    procedure DoReplenish(const Sku: TSku; var Quantity: TQuantity); virtual; abstract;
  public
    function get_Main: IWarehouse;
    procedure Replenish(const Sku: TSku; var Quantity: TQuantity);
  end;

  TInvBranchWarehouse = class(TInvBranchWarehouseSkeleton)
  // <quorvan:IBranchWarehouse>
  // </quorvan:IBranchWarehouse>
  protected
    function Doget_Main: IWarehouse; override;
    procedure DoReplenish(const Sku: TSku; var Quantity: TQuantity); override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TInvWarehouseSkeleton

procedure TInvWarehouseSkeleton.set_Name(const Value: AnsiString);
begin
  Doset_Name(Value);
end;

function TInvWarehouseSkeleton.get_Name: AnsiString;
begin
  Result := Doget_Name;
end;

function TInvWarehouseSkeleton.get_ItemCount: Integer;
begin
  Result := Doget_ItemCount;
end;

function TInvWarehouseSkeleton.get_Item(const Sku: TSku): IStockItem;
begin
  Result := Doget_Item(Sku);
end;

function TInvWarehouseSkeleton.Receive(const Sku: TSku; const Quantity: TQuantity; out MovementId: Integer): TQuantity;
begin
  Result := DoReceive(Sku, Quantity, MovementId);
end;

function TInvWarehouseSkeleton.Issue(const Sku: TSku; const Quantity: TQuantity; out MovementId: Integer): TQuantity;
begin
  QuorvanRuntime.CheckSecurity('IWarehouse', 'Issue');
  Result := DoIssue(Sku, Quantity, MovementId);
end;

procedure TInvWarehouseSkeleton.Move(const Sku: TSku; const Target: IWarehouse; var Quantity: TQuantity);
begin
  DoMove(Sku, Target, Quantity);
end;

procedure TInvWarehouseSkeleton.History(const Sku: TSku; out LastMovement: TMovement; out Count: Integer);
begin
  DoHistory(Sku, LastMovement, Count);
end;

// TInvStockItemSkeleton

function TInvStockItemSkeleton.get_Sku: TSku;
begin
  Result := Doget_Sku;
end;

function TInvStockItemSkeleton.get_OnHand: TQuantity;
begin
  Result := Doget_OnHand;
end;

procedure TInvStockItemSkeleton.set_Description(const Value: AnsiString);
begin
  Doset_Description(Value);
end;

function TInvStockItemSkeleton.get_Description: AnsiString;
begin
  Result := Doget_Description;
end;

function TInvStockItemSkeleton.get_Warehouse: IWarehouse;
begin
  Result := Doget_Warehouse;
end;

// TInvBranchWarehouseSkeleton

function TInvBranchWarehouseSkeleton.get_Main: IWarehouse;
begin
  Result := Doget_Main;
end;

procedure TInvBranchWarehouseSkeleton.Replenish(const Sku: TSku; var Quantity: TQuantity);
begin
  DoReplenish(Sku, Quantity);
end;

// TInvWarehouse

procedure TInvWarehouse.Doset_Name(const Value: AnsiString);
// <quorvan:IWarehouse.set_Name>
begin
end;
// </quorvan:IWarehouse.set_Name>

function TInvWarehouse.Doget_Name: AnsiString;
// <quorvan:IWarehouse.get_Name>
begin
  Result := Default(AnsiString);
end;
// </quorvan:IWarehouse.get_Name>

function TInvWarehouse.Doget_ItemCount: Integer;
// <quorvan:IWarehouse.get_ItemCount>
begin
  Result := Default(Integer);
end;
// </quorvan:IWarehouse.get_ItemCount>

function TInvWarehouse.Doget_Item(const Sku: TSku): IStockItem;
// <quorvan:IWarehouse.get_Item>
begin
  Result := Default(IStockItem);
end;
// </quorvan:IWarehouse.get_Item>

function TInvWarehouse.DoReceive(const Sku: TSku; const Quantity: TQuantity; out MovementId: Integer): TQuantity;
// <quorvan:IWarehouse.Receive>
begin
  MovementId := Default(Integer);
  Result := Default(TQuantity);
end;
// </quorvan:IWarehouse.Receive>

function TInvWarehouse.DoIssue(const Sku: TSku; const Quantity: TQuantity; out MovementId: Integer): TQuantity;
// <quorvan:IWarehouse.Issue>
begin
  MovementId := Default(Integer);
  Result := Default(TQuantity);
end;
// </quorvan:IWarehouse.Issue>

procedure TInvWarehouse.DoMove(const Sku: TSku; const Target: IWarehouse; var Quantity: TQuantity);
// <quorvan:IWarehouse.Move>
begin
end;
// </quorvan:IWarehouse.Move>

procedure TInvWarehouse.DoHistory(const Sku: TSku; out LastMovement: TMovement; out Count: Integer);
// <quorvan:IWarehouse.History>
begin
  LastMovement := Low(TMovement);
  Count := Default(Integer);
end;
// </quorvan:IWarehouse.History>

// TInvStockItem

function TInvStockItem.Doget_Sku: TSku;
// <quorvan:IStockItem.get_Sku>
begin
  Result := Default(TSku);
end;
// </quorvan:IStockItem.get_Sku>

function TInvStockItem.Doget_OnHand: TQuantity;
// <quorvan:IStockItem.get_OnHand>
begin
  Result := Default(TQuantity);
end;
// </quorvan:IStockItem.get_OnHand>

procedure TInvStockItem.Doset_Description(const Value: AnsiString);
// <quorvan:IStockItem.set_Description>
begin
end;
// </quorvan:IStockItem.set_Description>

function TInvStockItem.Doget_Description: AnsiString;
// <quorvan:IStockItem.get_Description>
begin
  Result := Default(AnsiString);
end;
// </quorvan:IStockItem.get_Description>

function TInvStockItem.Doget_Warehouse: IWarehouse;
// <quorvan:IStockItem.get_Warehouse>
begin
  Result := Default(IWarehouse);
end;
// </quorvan:IStockItem.get_Warehouse>

// TInvBranchWarehouse

function TInvBranchWarehouse.Doget_Main: IWarehouse;
// <quorvan:IBranchWarehouse.get_Main>
begin
  Result := Default(IWarehouse);
end;
// </quorvan:IBranchWarehouse.get_Main>

procedure TInvBranchWarehouse.DoReplenish(const Sku: TSku; var Quantity: TQuantity);
// <quorvan:IBranchWarehouse.Replenish>
begin
end;
// </quorvan:IBranchWarehouse.Replenish>

end.