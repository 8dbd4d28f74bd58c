unit several_parentsServer;

// Server code of the IDL module Parents. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, several_parentsClient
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

  TASkeleton = class(TBase, IA)
  protected
    procedure DoA; virtual; abstract;
  public
    procedure A;
  end;

  TA = class(TASkeleton)
  // <quorvan:IA>
  // </quorvan:IA>
  protected
    procedure DoA; override;
  end;

  TBSkeleton = class(TBase, IB)
  protected
    procedure DoB(const Free_: Integer); virtual; abstract;
    function Doget_Size: Integer; virtual; abstract;
    procedure Doset_Size(const Value: Integer); virtual; abstract;
  public
    procedure B(const Free_: Integer);
    function get_Size: Integer;
    procedure set_Size(const Value: Integer);
  end;

  TB = class(TBSkeleton)
  // <quorvan:IB>
  // </quorvan:IB>
  protected
    procedure DoB(const Free_: Integer); override;
    function Doget_Size: Integer; override;
    procedure Doset_Size(const Value: Integer); override;
  end;

  TAccountSkeleton = class(QuorvanRuntime.TCorbaDispatch, IAccount)
  protected
    function DoWithdraw(const Amount: Integer): Integer; virtual; abstract;
  public
    function Withdraw(const Amount: Integer): Integer;
  end;

  TAccount = class(TAccountSkeleton)
  // <quorvan:IAccount>
  // </quorvan:IAccount>
  protected
    function DoWithdraw(const Amount: Integer): Integer; override;
  end;

  TCSkeleton = class(TA, IC, IB)
  protected
    procedure DoC; virtual; abstract;
    procedure DoB(const Free_: Integer); virtual; abstract;
    function Doget_Size: Integer; virtual; abstract;
    procedure Doset_Size(const Value: Integer); virtual; abstract;
  public
    procedure C;
    procedure B(const Free_: Integer);
    function get_Size: Integer;
    procedure set_Size(const Value: Integer);
  end;

  TC = class(TCSkeleton)
  // <quorvan:IC>
  // </quorvan:IC>
  protected
    procedure DoC; override;
    procedure DoB(const Free_: Integer); override;
    function Doget_Size: Integer; override;
    procedure Doset_Size(const Value: Integer); override;
  end;

  TDSkeleton = class(TC, ID, IAccount, IB)
  protected
    procedure DoD; virtual; abstract;
    function DoWithdraw(const Amount: Integer): Integer; virtual; abstract;
  public
    procedure D;
    function Withdraw(const Amount: Integer): Integer;
  end;

  TD = class(TDSkeleton)
  // <quorvan:ID>
  // </quorvan:ID>
  protected
    procedure DoD; override;
    function DoWithdraw(const Amount: Integer): Integer; override;
  end;

  TESkeleton = class(TA, IE, IAccount)
  protected
    procedure DoE; virtual; abstract;
    function DoWithdraw(const Amount: Integer): Integer; virtual; abstract;
  public
    procedure E;
    function Withdraw(const Amount: Integer): Integer;
  end;

  TE = class(TESkeleton)
  // <quorvan:IE>
  // </quorvan:IE>
  protected
    procedure DoE; override;
    function DoWithdraw(const Amount: Integer): Integer; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TBaseSkeleton

procedure TBaseSkeleton.Ping;
begin
  DoPing;
end;

// TASkeleton

procedure TASkeleton.A;
begin
  DoA;
end;

// TBSkeleton

procedure TBSkeleton.B(const Free_: Integer);
begin
  DoB(Free_);
end;

function TBSkeleton.get_Size: Integer;
begin
  Result := Doget_Size;
end;

procedure TBSkeleton.set_Size(const Value: Integer);
begin
  Doset_Size(Value);
end;

// TAccountSkeleton

function TAccountSkeleton.Withdraw(const Amount: Integer): Integer;
begin
  QuorvanRuntime.CheckSecurity('IAccount', 'Withdraw');
  Result := DoWithdraw(Amount);
end;

// TCSkeleton

procedure TCSkeleton.C;
begin
  DoC;
end;

procedure TCSkeleton.B(const Free_: Integer);
begin
  DoB(Free_);
end;

function TCSkeleton.get_Size: Integer;
begin
  Result := Doget_Size;
end;

procedure TCSkeleton.set_Size(const Value: Integer);
begin
  Doset_Size(Value);
end;

// TDSkeleton

procedure TDSkeleton.D;
begin
  DoD;
end;

function TDSkeleton.Withdraw(const Amount: Integer): Integer;
begin
  QuorvanRuntime.CheckSecurity('ID', 'Withdraw');
  Result := DoWithdraw(Amount);
end;

// TESkeleton

procedure TESkeleton.E;
begin
  DoE;
end;

function TESkeleton.Withdraw(const Amount: Integer): Integer;
begin
  QuorvanRuntime.CheckSecurity('IE', 'Withdraw');
  Result := DoWithdraw(Amount);
end;

// TBase

procedure TBase.DoPing;
// <quorvan:IBase.Ping>
begin
end;
// </quorvan:IBase.Ping>

// TA

procedure TA.DoA;
// <quorvan:IA.A>
begin
end;
// </quorvan:IA.A>

// TB

procedure TB.DoB(const Free_: Integer);
// <quorvan:IB.B>
begin
end;
// </quorvan:IB.B>

function TB.Doget_Size: Integer;
// <quorvan:IB.get_Size>
begin
  Result := Default(Integer);
end;
// </quorvan:IB.get_Size>

procedure TB.Doset_Size(const Value: Integer);
// <quorvan:IB.set_Size>
begin
end;
// </quorvan:IB.set_Size>

// TAccount

function TAccount.DoWithdraw(const Amount: Integer): Integer;
// <quorvan:IAccount.Withdraw>
begin
  Result := Default(Integer);
end;
// </quorvan:IAccount.Withdraw>

// TC

procedure TC.DoC;
// <quorvan:IC.C>
begin
end;
// </quorvan:IC.C>

procedure TC.DoB(const Free_: Integer);
// <quorvan:IC.B>
begin
end;
// </quorvan:IC.B>

function TC.Doget_Size: Integer;
// <quorvan:IC.get_Size>
begin
  Result := Default(Integer);
end;
// </quorvan:IC.get_Size>

procedure TC.Doset_Size(const Value: Integer);
// <quorvan:IC.set_Size>
begin
end;
// </quorvan:IC.set_Size>

// TD

procedure TD.DoD;
// <quorvan:ID.D>
begin
end;
// </quorvan:ID.D>

function TD.DoWithdraw(const Amount: Integer): Integer;
// <quorvan:ID.Withdraw>
begin
  Result := Default(Integer);
end;
// </quorvan:ID.Withdraw>

// TE

procedure TE.DoE;
// <quorvan:IE.E>
begin
end;
// </quorvan:IE.E>

function TE.DoWithdraw(const Amount: Integer): Integer;
// <quorvan:IE.Withdraw>
begin
  Result := Default(Integer);
end;
// </quorvan:IE.Withdraw>

end.