unit GaugeServer;

// Server skeleton of the IDL module Gauge: one implementation class
// per interface. Fill in the method bodies; until then every operation
// returns default values, and secured operations are refused by
// CheckSecurity unless the program installs a SecurityCheck.

{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}

interface

uses
  QuorvanRuntime, GaugeClient;

type
  TGauge = class(TCorbaDispatch, IGauge)
  public
    function get_Level: Integer;
    procedure set_Level(Value: Integer);
    procedure Reset;
  end;

implementation

// TGauge

function TGauge.get_Level: Integer;
begin
  Result := Default(Integer);
end;

procedure TGauge.set_Level(Value: Integer);
begin
end;

procedure TGauge.Reset;
begin
end;

end.
