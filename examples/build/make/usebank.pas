program UseBank;

// Uses the units that quorvan.mk made from bank.idl.
uses
  BankIntf, BankServer;

begin
  WriteLn('BankIntf and BankServer compiled');
end.
