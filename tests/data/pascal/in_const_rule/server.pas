unit in_const_ruleServer;

// Server code of the IDL module InConst. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, in_const_ruleClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TRuleSkeleton = class(QuorvanRuntime.TCorbaDispatch, IRule)
  protected
    procedure DoPay(const Amount: Integer; const Total: TAmount; const Rate: Double; const Flag: WordBool; const Note: WideString); virtual; abstract;
  public
    procedure Pay(const Amount: Integer; const Total: TAmount; const Rate: Double; const Flag: WordBool; const Note: WideString);
  end;

  TRule = class(TRuleSkeleton)
  // <quorvan:IRule>
  // </quorvan:IRule>
  protected
    procedure DoPay(const Amount: Integer; const Total: TAmount; const Rate: Double; const Flag: WordBool; const Note: WideString); override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TRuleSkeleton

procedure TRuleSkeleton.Pay(const Amount: Integer; const Total: TAmount; const Rate: Double; const Flag: WordBool; const Note: WideString);
begin
  DoPay(Amount, Total, Rate, Flag, Note);
end;

// TRule

procedure TRule.DoPay(const Amount: Integer; const Total: TAmount; const Rate: Double; const Flag: WordBool; const Note: WideString);
// <quorvan:IRule.Pay>
begin
end;
// </quorvan:IRule.Pay>

end.