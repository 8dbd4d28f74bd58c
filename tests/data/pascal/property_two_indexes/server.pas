unit property_two_indexesServer;

// Server code of the IDL module TwoIndexes. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, property_two_indexesClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TGridSkeleton = class(QuorvanRuntime.TCorbaDispatch, IGrid)
  protected
    function Doget_Cell(const Row, Col: SmallInt): Double; virtual; abstract;
    procedure Doset_Cell(const Row, Col: SmallInt; const Value: Double); virtual; abstract;
  public
    function get_Cell(const Row, Col: SmallInt): Double;
    procedure set_Cell(const Row, Col: SmallInt; const Value: Double);
  end;

  TGrid = class(TGridSkeleton)
  // <quorvan:IGrid>
  // </quorvan:IGrid>
  protected
    function Doget_Cell(const Row, Col: SmallInt): Double; override;
    procedure Doset_Cell(const Row, Col: SmallInt; const Value: Double); override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TGridSkeleton

function TGridSkeleton.get_Cell(const Row, Col: SmallInt): Double;
begin
  Result := Doget_Cell(Row, Col);
end;

procedure TGridSkeleton.set_Cell(const Row, Col: SmallInt; const Value: Double);
begin
  Doset_Cell(Row, Col, Value);
end;

// TGrid

function TGrid.Doget_Cell(const Row, Col: SmallInt): Double;
// <quorvan:IGrid.get_Cell>
begin
  Result := Default(Double);
end;
// </quorvan:IGrid.get_Cell>

procedure TGrid.Doset_Cell(const Row, Col: SmallInt; const Value: Double);
// <quorvan:IGrid.set_Cell>
begin
end;
// </quorvan:IGrid.set_Cell>

end.