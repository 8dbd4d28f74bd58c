unit GaugeServer;

// Server code of the IDL module Gauge. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, GaugeClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TGaugeSkeleton = class(QuorvanRuntime.TCorbaDispatch, IGauge)
  protected
    function Doget_Level: Integer; virtual; abstract;
    procedure Doset_Level(const Value: Integer); virtual; abstract;
    procedure DoReset; virtual; abstract;
  public
    function get_Level: Integer;
    procedure set_Level(const Value: Integer);
    procedure Reset;
  end;

  TGauge = class(TGaugeSkeleton)
  // <quorvan:IGauge>
  // </quorvan:IGauge>
  protected
    function Doget_Level: Integer; override;
    procedure Doset_Level(const Value: Integer); override;
    procedure DoReset; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TGaugeSkeleton

function TGaugeSkeleton.get_Level: Integer;
begin
  Result := Doget_Level;
end;

procedure TGaugeSkeleton.set_Level(const Value: Integer);
begin
  Doset_Level(Value);
end;

procedure TGaugeSkeleton.Reset;
begin
  DoReset;
end;

// TGauge

function TGauge.Doget_Level: Integer;
// <quorvan:IGauge.get_Level>
begin
  Result := Default(Integer);
end;
// </quorvan:IGauge.get_Level>

procedure TGauge.Doset_Level(const Value: Integer);
// <quorvan:IGauge.set_Level>
begin
end;
// </quorvan:IGauge.set_Level>

procedure TGauge.DoReset;
// <quorvan:IGauge.Reset>
begin
end;
// </quorvan:IGauge.Reset>

end.