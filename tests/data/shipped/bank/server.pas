unit BankServer;

// (c) Dravik Software, all rights reserved

// Server code of the IDL module Bank. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, BankIntf
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TAccountSkeleton = class(QuorvanRuntime.TCorbaDispatch, IAccount)
  protected
    function Doget_Balance: TAmount; virtual; abstract;
    procedure Doset_Owner(const Value: AnsiString); virtual; abstract;
    function Doget_Owner: AnsiString; virtual; abstract;
    function Doget_Kind: TAccountKind; virtual; abstract;
    procedure DoDeposit(const Amount: TAmount); virtual; abstract;
    function DoWithdraw(const Amount: TAmount; out Receipt: AnsiString): WordBool; virtual; abstract;
  public
    function get_Balance: TAmount;
    procedure set_Owner(const Value: AnsiString);
    function get_Owner: AnsiString;
    function get_Kind: TAccountKind;
    procedure Deposit(const Amount: TAmount);
    function Withdraw(const Amount: TAmount; out Receipt: AnsiString): WordBool;
  end;

  TAccount = class(TAccountSkeleton)
  // <quorvan:IAccount>
  // </quorvan:IAccount>
  protected
    function Doget_Balance: TAmount; override;
    procedure Doset_Owner(const Value: AnsiString); override;
    function Doget_Owner: AnsiString; override;
    function Doget_Kind: TAccountKind; override;
    procedure DoDeposit(const Amount: TAmount); override;
    function DoWithdraw(const Amount: TAmount; out Receipt: AnsiString): WordBool; override;
  end;

  TSavingsAccountSkeleton = class(TAccount, ISavingsAccount)
  protected
    procedure Doset_Rate(const Value: Double); virtual; abstract;
    function Doget_Rate: Double; virtual; abstract;
    procedure DoAddInterest(var Total: TAmount); virtual; abstract;
  public
    procedure set_Rate(const Value: Double);
    function get_Rate: Double;
    procedure AddInterest(var Total: TAmount);
  end;

  TSavingsAccount = class(TSavingsAccountSkeleton)
  // <quorvan:ISavingsAccount>
  // </quorvan:ISavingsAccount>
  protected
    procedure Doset_Rate(const Value: Double); override;
    function Doget_Rate: Double; override;
    procedure DoAddInterest(var Total: TAmount); override;
  end;

  TBankSkeleton = class(QuorvanRuntime.TCorbaDispatch, IBank)
  protected
    function Doget_AccountCount: Integer; virtual; abstract;
    function Doget_Account(const Index: Integer): IAccount; virtual; abstract;
    function DoOpenAccount(const Owner: AnsiString; const Kind: TAccountKind; out Number: TAccountNo): IAccount; virtual; abstract;
    procedure DoCloseAccount(const Number: TAccountNo); virtual; abstract;
    procedure DoTransfer(const Source, Target: IAccount; var Amount: TMoney); virtual; abstract;
  public
    function get_AccountCount: Integer;
    function get_Account(const Index: Integer): IAccount;
    function OpenAccount(const Owner: AnsiString; const Kind: TAccountKind; out Number: TAccountNo): IAccount;
    procedure CloseAccount(const Number: TAccountNo);
    procedure Transfer(const Source, Target: IAccount; var Amount: TMoney);
  end;

  TBank = class(TBankSkeleton)
  // <quorvan:IBank>
  // </quorvan:IBank>
  protected
    function Doget_AccountCount: Integer; override;
    function Doget_Account(const Index: Integer): IAccount; override;
    function DoOpenAccount(const Owner: AnsiString; const Kind: TAccountKind; out Number: TAccountNo): IAccount; override;
    procedure DoCloseAccount(const Number: TAccountNo); override;
    procedure DoTransfer(const Source, Target: IAccount; var Amount: TMoney); override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TAccountSkeleton

function TAccountSkeleton.get_Balance: TAmount;
begin
  Result := Doget_Balance;
end;

procedure TAccountSkeleton.set_Owner(const Value: AnsiString);
begin
  Doset_Owner(Value);
end;

function TAccountSkeleton.get_Owner: AnsiString;
begin
  Result := Doget_Owner;
end;

function TAccountSkeleton.get_Kind: TAccountKind;
begin
  Result := Doget_Kind;
end;

procedure TAccountSkeleton.Deposit(const Amount: TAmount);
begin
  DoDeposit(Amount);
end;

function TAccountSkeleton.Withdraw(const Amount: TAmount; out Receipt: AnsiString): WordBool;
begin
  QuorvanRuntime.CheckSecurity('IAccount', 'Withdraw');
  Result := DoWithdraw(Amount, Receipt);
end;

// TSavingsAccountSkeleton

procedure TSavingsAccountSkeleton.set_Rate(const Value: Double);
begin
  Doset_Rate(Value);
end;

function TSavingsAccountSkeleton.get_Rate: Double;
begin
  Result := Doget_Rate;
end;

procedure TSavingsAccountSkeleton.AddInterest(var Total: TAmount);
begin
  DoAddInterest(Total);
end;

// TBankSkeleton

function TBankSkeleton.get_AccountCount: Integer;
begin
  Result := Doget_AccountCount;
end;

function TBankSkeleton.get_Account(const Index: Integer): IAccount;
begin
  Result := Doget_Account(Index);
end;

function TBankSkeleton.OpenAccount(const Owner: AnsiString; const Kind: TAccountKind; out Number: TAccountNo): IAccount;
begin
  Result := DoOpenAccount(Owner, Kind, Number);
end;

procedure TBankSkeleton.CloseAccount(const Number: TAccountNo);
begin
  DoCloseAccount(Number);
end;

procedure TBankSkeleton.Transfer(const Source, Target: IAccount; var Amount: TMoney);
begin
  DoTransfer(Source, Target, Amount);
end;

// TAccount

function TAccount.Doget_Balance: TAmount;
// <quorvan:IAccount.get_Balance>
begin
  Result := Default(TAmount);
end;
// </quorvan:IAccount.get_Balance>

procedure TAccount.Doset_Owner(const Value: AnsiString);
// <quorvan:IAccount.set_Owner>
begin
end;
// </quorvan:IAccount.set_Owner>

function TAccount.Doget_Owner: AnsiString;
// <quorvan:IAccount.get_Owner>
begin
  Result := Default(AnsiString);
end;
// </quorvan:IAccount.get_Owner>

function TAccount.Doget_Kind: TAccountKind;
// <quorvan:IAccount.get_Kind>
begin
  Result := Low(TAccountKind);
end;
// </quorvan:IAccount.get_Kind>

procedure TAccount.DoDeposit(const Amount: TAmount);
// <quorvan:IAccount.Deposit>
begin
end;
// </quorvan:IAccount.Deposit>

function TAccount.DoWithdraw(const Amount: TAmount; out Receipt: AnsiString): WordBool;
// <quorvan:IAccount.Withdraw>
begin
  Receipt := Default(AnsiString);
  Result := Default(WordBool);
end;
// </quorvan:IAccount.Withdraw>

// TSavingsAccount

procedure TSavingsAccount.Doset_Rate(const Value: Double);
// <quorvan:ISavingsAccount.set_Rate>
begin
end;
// </quorvan:ISavingsAccount.set_Rate>

function TSavingsAccount.Doget_Rate: Double;
// <quorvan:ISavingsAccount.get_Rate>
begin
  Result := Default(Double);
end;
// </quorvan:ISavingsAccount.get_Rate>

procedure TSavingsAccount.DoAddInterest(var Total: TAmount);
// <quorvan:ISavingsAccount.AddInterest>
begin
end;
// </quorvan:ISavingsAccount.AddInterest>

// TBank

function TBank.Doget_AccountCount: Integer;
// <quorvan:IBank.get_AccountCount>
begin
  Result := Default(Integer);
end;
// </quorvan:IBank.get_AccountCount>

function TBank.Doget_Account(const Index: Integer): IAccount;
// <quorvan:IBank.get_Account>
begin
  Result := Default(IAccount);
end;
// </quorvan:IBank.get_Account>

function TBank.DoOpenAccount(const Owner: AnsiString; const Kind: TAccountKind; out Number: TAccountNo): IAccount;
// <quorvan:IBank.OpenAccount>
begin
  Number := Default(TAccountNo);
  Result := Default(IAccount);
end;
// </quorvan:IBank.OpenAccount>

procedure TBank.DoCloseAccount(const Number: TAccountNo);
// <quorvan:IBank.CloseAccount>
begin
end;
// </quorvan:IBank.CloseAccount>

procedure TBank.DoTransfer(const Source, Target: IAccount; var Amount: TMoney);
// <quorvan:IBank.Transfer>
begin
end;
// </quorvan:IBank.Transfer>

end.