unit ShowcaseImpl;

// Server skeleton of the IDL module Showcase: one implementation class
// per interface. Fill in the method bodies; until then every operation
// returns default values, and secured operations are refused by
// CheckSecurity unless the program installs a SecurityCheck.
// Public domain example, use it freely

{$IFDEF FPC}{$MODE DELPHI}{$ENDIF}

interface

uses
  QuorvanRuntime, ShowcaseIntf;

type
  TDemoShape = class(TCorbaDispatch, IShape)
  public
    function get_Name: WideString;
    procedure set_Name(const Value: WideString);
    function get_Origin: TPoint;
    function get_Shade: TShade;
    procedure Set_Shade(const Value: TShade);
    procedure Move(DX: Integer; DY: Integer);
    function Area: Double;
    function Contains(const Point: TPoint; Tolerance: Double): WordBool;
  end;

  TDemoCanvas = class(TDemoShape, ICanvas)
  public
    function get_Count: Integer;
    function get_Item(Index: Integer): IShape;
    procedure set_Item(Index: Integer; const Value: IShape);
    function get_Caption(const Key: WideString): WideString;
    procedure Add(const Shape: IShape; out Index: Integer);
    procedure Swap(var A: TPoint; var B: TPoint);
    function Clear: WordBool;
    function ListNames(const Style: TStyle; out Count: TCount; var Tag: OleVariant): TNames;
    function Owner: IInterface;
  end;

  TDemoObjCollection = class(TCorbaDispatch, IObjCollection)
  public
    procedure Add(const Item: IInterface);
    procedure Remove(const Item: IInterface);
    procedure Clear;
    function get_Count: Integer;
  end;

  TDemoNote = class(TCorbaDispatch, INote)
  public
    function Text: WideString;
  end;

  TDemoMarker = class(TCorbaDispatch, IMarker)
  public
  end;

implementation

// TDemoShape

function TDemoShape.get_Name: WideString;
begin
  Result := Default(WideString);
end;

procedure TDemoShape.set_Name(const Value: WideString);
begin
end;

function TDemoShape.get_Origin: TPoint;
begin
  Result := Default(TPoint);
end;

function TDemoShape.get_Shade: TShade;
begin
  Result := Default(TShade);
end;

procedure TDemoShape.Set_Shade(const Value: TShade);
begin
  CheckSecurity('IShape', 'Set_Shade');
end;

procedure TDemoShape.Move(DX: Integer; DY: Integer);
begin
end;

function TDemoShape.Area: Double;
begin
  Result := Default(Double);
end;

function TDemoShape.Contains(const Point: TPoint; Tolerance: Double): WordBool;
begin
  Result := Default(WordBool);
end;

// TDemoCanvas

function TDemoCanvas.get_Count: Integer;
begin
  Result := Default(Integer);
end;

function TDemoCanvas.get_Item(Index: Integer): IShape;
begin
  Result := Default(IShape);
end;

procedure TDemoCanvas.set_Item(Index: Integer; const Value: IShape);
begin
end;

function TDemoCanvas.get_Caption(const Key: WideString): WideString;
begin
  Result := Default(WideString);
end;

procedure TDemoCanvas.Add(const Shape: IShape; out Index: Integer);
begin
  Index := Default(Integer);
end;

procedure TDemoCanvas.Swap(var A: TPoint; var B: TPoint);
begin
end;

function TDemoCanvas.Clear: WordBool;
begin
  CheckSecurity('ICanvas', 'Clear');
  Result := Default(WordBool);
end;

function TDemoCanvas.ListNames(const Style: TStyle; out Count: TCount; var Tag: OleVariant): TNames;
begin
  Count := Default(TCount);
  Result := Default(TNames);
end;

function TDemoCanvas.Owner: IInterface;
begin
  Result := Default(IInterface);
end;

// TDemoObjCollection

procedure TDemoObjCollection.Add(const Item: IInterface);
begin
  CheckSecurity('IObjCollection', 'Add');
end;

procedure TDemoObjCollection.Remove(const Item: IInterface);
begin
  CheckSecurity('IObjCollection', 'Remove');
end;

procedure TDemoObjCollection.Clear;
begin
  CheckSecurity('IObjCollection', 'Clear');
end;

function TDemoObjCollection.get_Count: Integer;
begin
  Result := Default(Integer);
end;

// TDemoNote

function TDemoNote.Text: WideString;
begin
  Result := Default(WideString);
end;

// TDemoMarker

end.
