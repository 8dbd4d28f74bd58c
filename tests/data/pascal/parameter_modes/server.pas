unit parameter_modesServer;

// Server code of the IDL module Modes. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, parameter_modesClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TModesSkeleton = class(QuorvanRuntime.TCorbaDispatch, IModes)
  protected
    procedure DoMix(const A, B: Integer; out C, D: Integer; var E: Integer; const F, G: WideString); virtual; abstract;
    function DoEcho(var Text: WideString): Integer; virtual; abstract;
  public
    procedure Mix(const A, B: Integer; out C, D: Integer; var E: Integer; const F, G: WideString);
    function Echo(var Text: WideString): Integer;
  end;

  TModes = class(TModesSkeleton)
  // <quorvan:IModes>
  // </quorvan:IModes>
  protected
    procedure DoMix(const A, B: Integer; out C, D: Integer; var E: Integer; const F, G: WideString); override;
    function DoEcho(var Text: WideString): Integer; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TModesSkeleton

procedure TModesSkeleton.Mix(const A, B: Integer; out C, D: Integer; var E: Integer; const F, G: WideString);
begin
  DoMix(A, B, C, D, E, F, G);
end;

function TModesSkeleton.Echo(var Text: WideString): Integer;
begin
  Result := DoEcho(Text);
end;

// TModes

procedure TModes.DoMix(const A, B: Integer; out C, D: Integer; var E: Integer; const F, G: WideString);
// <quorvan:IModes.Mix>
begin
  C := Default(Integer);
  D := Default(Integer);
end;
// </quorvan:IModes.Mix>

function TModes.DoEcho(var Text: WideString): Integer;
// <quorvan:IModes.Echo>
begin
  Result := Default(Integer);
end;
// </quorvan:IModes.Echo>

end.