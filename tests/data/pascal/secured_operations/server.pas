unit secured_operationsServer;

// Server code of the IDL module Secured. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, secured_operationsClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TAccountSkeleton = class(QuorvanRuntime.TCorbaDispatch, IAccount)
  protected
    function DoWithdraw(const Amount: Integer): Integer; virtual; abstract;
    procedure Doset_Limit(const Value: Integer); virtual; abstract;
    procedure DoSet_Owner(const Value: WideString); virtual; abstract;
    procedure DoLook; virtual; abstract;
  public
    function Withdraw(const Amount: Integer): Integer;
    procedure set_Limit(const Value: Integer);
    procedure Set_Owner(const Value: WideString);
    procedure Look;
  end;

  TAccount = class(TAccountSkeleton)
  // <quorvan:IAccount>
  // </quorvan:IAccount>
  protected
    function DoWithdraw(const Amount: Integer): Integer; override;
    procedure Doset_Limit(const Value: Integer); override;
    procedure DoSet_Owner(const Value: WideString); override;
    procedure DoLook; override;
  end;

  TObjCollectionSkeleton = class(QuorvanRuntime.TCorbaDispatch, IObjCollection)
  protected
    procedure DoAdd(const Item: Integer); virtual; abstract;
    procedure DoRemove(const Item: Integer); virtual; abstract;
    procedure DoClear; virtual; abstract;
  public
    procedure Add(const Item: Integer);
    procedure Remove(const Item: Integer);
    procedure Clear;
  end;

  TObjCollection = class(TObjCollectionSkeleton)
  // <quorvan:IObjCollection>
  // </quorvan:IObjCollection>
  protected
    procedure DoAdd(const Item: Integer); override;
    procedure DoRemove(const Item: Integer); override;
    procedure DoClear; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TAccountSkeleton

function TAccountSkeleton.Withdraw(const Amount: Integer): Integer;
begin
  QuorvanRuntime.CheckSecurity('IAccount', 'Withdraw');
  Result := DoWithdraw(Amount);
end;

procedure TAccountSkeleton.set_Limit(const Value: Integer);
begin
  Doset_Limit(Value);
end;

procedure TAccountSkeleton.Set_Owner(const Value: WideString);
begin
  QuorvanRuntime.CheckSecurity('IAccount', 'Set_Owner');
  DoSet_Owner(Value);
end;

procedure TAccountSkeleton.Look;
begin
  DoLook;
end;

// TObjCollectionSkeleton

procedure TObjCollectionSkeleton.Add(const Item: Integer);
begin
  QuorvanRuntime.CheckSecurity('IObjCollection', 'Add');
  DoAdd(Item);
end;

procedure TObjCollectionSkeleton.Remove(const Item: Integer);
begin
  QuorvanRuntime.CheckSecurity('IObjCollection', 'Remove');
  DoRemove(Item);
end;

procedure TObjCollectionSkeleton.Clear;
begin
  QuorvanRuntime.CheckSecurity('IObjCollection', 'Clear');
  DoClear;
end;

// TAccount

function TAccount.DoWithdraw(const Amount: Integer): Integer;
// <quorvan:IAccount.Withdraw>
begin
  Result := Default(Integer);
end;
// </quorvan:IAccount.Withdraw>

procedure TAccount.Doset_Limit(const Value: Integer);
// <quorvan:IAccount.set_Limit>
begin
end;
// </quorvan:IAccount.set_Limit>

procedure TAccount.DoSet_Owner(const Value: WideString);
// <quorvan:IAccount.Set_Owner>
begin
end;
// </quorvan:IAccount.Set_Owner>

procedure TAccount.DoLook;
// <quorvan:IAccount.Look>
begin
end;
// </quorvan:IAccount.Look>

// TObjCollection

procedure TObjCollection.DoAdd(const Item: Integer);
// <quorvan:IObjCollection.Add>
begin
end;
// </quorvan:IObjCollection.Add>

procedure TObjCollection.DoRemove(const Item: Integer);
// <quorvan:IObjCollection.Remove>
begin
end;
// </quorvan:IObjCollection.Remove>

procedure TObjCollection.DoClear;
// <quorvan:IObjCollection.Clear>
begin
end;
// </quorvan:IObjCollection.Clear>

end.