unit ReservedPropertyServer;

// Server code of the IDL module ReservedProperty. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, ReservedPropertyClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TPropsSkeleton = class(QuorvanRuntime.TCorbaDispatch, IProps)
  protected
    function Doget_type: Integer; virtual; abstract;
    procedure Doset_type(const Value: Integer); virtual; abstract;
    function Doget_end(const Index: Integer): WideString; virtual; abstract;
  public
    function get_type: Integer;
    procedure set_type(const Value: Integer);
    function get_end(const Index: Integer): WideString;
  end;

  TProps = class(TPropsSkeleton)
  // <quorvan:IProps>
  // </quorvan:IProps>
  protected
    function Doget_type: Integer; override;
    procedure Doset_type(const Value: Integer); override;
    function Doget_end(const Index: Integer): WideString; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TPropsSkeleton

function TPropsSkeleton.get_type: Integer;
begin
  Result := Doget_type;
end;

procedure TPropsSkeleton.set_type(const Value: Integer);
begin
  Doset_type(Value);
end;

function TPropsSkeleton.get_end(const Index: Integer): WideString;
begin
  Result := Doget_end(Index);
end;

// TProps

function TProps.Doget_type: Integer;
// <quorvan:IProps.get_type>
begin
  Result := Default(Integer);
end;
// </quorvan:IProps.get_type>

procedure TProps.Doset_type(const Value: Integer);
// <quorvan:IProps.set_type>
begin
end;
// </quorvan:IProps.set_type>

function TProps.Doget_end(const Index: Integer): WideString;
// <quorvan:IProps.get_end>
begin
  Result := Default(WideString);
end;
// </quorvan:IProps.get_end>

end.