unit BankServer;

// Server skeleton of the IDL module Bank: one implementation class
// per interface. Fill in the method bodies; until then every operation
// returns default values, and secured operations are refused by
// CheckSecurity unless the program installs a SecurityCheck.
// (c) Dravik Software, all rights reserved

{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}

interface

uses
  QuorvanRuntime, BankIntf;

type
  TAccount = class(TCorbaDispatch, IAccount)
  public
    function get_Balance: TAmount;
    procedure set_Owner(const Value: AnsiString);
    function get_Owner: AnsiString;
    function get_Kind: TAccountKind;
    procedure Deposit(const Amount: TAmount);
    function Withdraw(const Amount: TAmount; out Receipt: AnsiString): WordBool;
  end;

  TSavingsAccount = class(TAccount, ISavingsAccount)
  public
    procedure set_Rate(Value: Double);
    function get_Rate: Double;
    procedure AddInterest(var Total: TAmount);
  end;

  TBank = class(TCorbaDispatch, IBank)
  public
    function get_AccountCount: Integer;
    function get_Account(Index: Integer): IAccount;
    function OpenAccount(const Owner: AnsiString; const Kind: TAccountKind; out Number: TAccountNo): IAccount;
    procedure CloseAccount(const Number: TAccountNo);
    procedure Transfer(const Source: IAccount; const Target: IAccount; var Amount: TMoney);
  end;

implementation

// TAccount

function TAccount.get_Balance: TAmount;
begin
  Result := Default(TAmount);
end;

procedure TAccount.set_Owner(const Value: AnsiString);
begin
end;

function TAccount.get_Owner: AnsiString;
begin
  Result := Default(AnsiString);
end;

function TAccount.get_Kind: TAccountKind;
begin
  Result := Default(TAccountKind);
end;

procedure TAccount.Deposit(const Amount: TAmount);
begin
end;

function TAccount.Withdraw(const Amount: TAmount; out Receipt: AnsiString): WordBool;
begin
  CheckSecurity('IAccount', 'Withdraw');
  Receipt := Default(AnsiString);
  Result := Default(WordBool);
end;

// TSavingsAccount

procedure TSavingsAccount.set_Rate(Value: Double);
begin
end;

function TSavingsAccount.get_Rate: Double;
begin
  Result := Default(Double);
end;

procedure TSavingsAccount.AddInterest(var Total: TAmount);
begin
end;

// TBank

function TBank.get_AccountCount: Integer;
begin
  Result := Default(Integer);
end;

function TBank.get_Account(Index: Integer): IAccount;
begin
  Result := Default(IAccount);
end;

function TBank.OpenAccount(const Owner: AnsiString; const Kind: TAccountKind; out Number: TAccountNo): IAccount;
begin
  Number := Default(TAccountNo);
  Result := Default(IAccount);
end;

procedure TBank.CloseAccount(const Number: TAccountNo);
begin
end;

procedure TBank.Transfer(const Source: IAccount; const Target: IAccount; var Amount: TMoney);
begin
end;

end.
