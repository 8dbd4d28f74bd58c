unit reserved_operationsServer;

// Server code of the IDL module ReservedOps. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, reserved_operationsClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TOpsSkeleton = class(QuorvanRuntime.TCorbaDispatch, IOps)
  protected
    function Dotype: Integer; virtual; abstract;
    procedure Dolabel(const Value: Integer); virtual; abstract;
    procedure Doset; virtual; abstract;
    function Dofile(const Name: WideString): WideString; virtual; abstract;
  public
    function &type: Integer;
    procedure &label(const Value: Integer);
    procedure &set;
    function &file(const Name: WideString): WideString;
  end;

  TOps = class(TOpsSkeleton)
  // <quorvan:IOps>
  // </quorvan:IOps>
  protected
    function Dotype: Integer; override;
    procedure Dolabel(const Value: Integer); override;
    procedure Doset; override;
    function Dofile(const Name: WideString): WideString; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TOpsSkeleton

function TOpsSkeleton.&type: Integer;
begin
  Result := Dotype;
end;

procedure TOpsSkeleton.&label(const Value: Integer);
begin
  Dolabel(Value);
end;

procedure TOpsSkeleton.&set;
begin
  Doset;
end;

function TOpsSkeleton.&file(const Name: WideString): WideString;
begin
  Result := Dofile(Name);
end;

// TOps

function TOps.Dotype: Integer;
// <quorvan:IOps.type>
begin
  Result := Default(Integer);
end;
// </quorvan:IOps.type>

procedure TOps.Dolabel(const Value: Integer);
// <quorvan:IOps.label>
begin
end;
// </quorvan:IOps.label>

procedure TOps.Doset;
// <quorvan:IOps.set>
begin
end;
// </quorvan:IOps.set>

function TOps.Dofile(const Name: WideString): WideString;
// <quorvan:IOps.file>
begin
  Result := Default(WideString);
end;
// </quorvan:IOps.file>

end.