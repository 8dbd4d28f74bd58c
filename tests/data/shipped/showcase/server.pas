unit ShowcaseImpl;

// Public domain example, use it freely

// Server code of the IDL module Showcase. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, ShowcaseIntf
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TDemoShapeSkeleton = class(QuorvanRuntime.TCorbaDispatch, IShape)
  protected
    function Doget_Name: WideString; virtual; abstract;
    procedure Doset_Name(const Value: WideString); virtual; abstract;
    function Doget_Origin: TPoint; virtual; abstract;
    function Doget_Shade: TShade; virtual; abstract;
    procedure DoSet_Shade(const Value: TShade); virtual; abstract;
    procedure DoMove(const DX, DY: Integer); virtual; abstract;
    function DoArea: Double; virtual; abstract;
    function DoContains(const Point: TPoint; const Tolerance: Double): WordBool; virtual; abstract;
  public
    function get_Name: WideString;
    procedure set_Name(const Value: WideString);
    function get_Origin: TPoint;
    function get_Shade: TShade;
    procedure Set_Shade(const Value: TShade);
    procedure Move(const DX, DY: Integer);
    function Area: Double;
    function Contains(const Point: TPoint; const Tolerance: Double): WordBool;
  end;

  TDemoShape = class(TDemoShapeSkeleton)
  // <quorvan:IShape>
  // </quorvan:IShape>
  protected
    function Doget_Name: WideString; override;
    procedure Doset_Name(const Value: WideString); override;
    function Doget_Origin: TPoint; override;
    function Doget_Shade: TShade; override;
    procedure DoSet_Shade(const Value: TShade); override;
    procedure DoMove(const DX, DY: Integer); override;
    function DoArea: Double; override;
    function DoContains(const Point: TPoint; const Tolerance: Double): WordBool; override;
  end;

  TDemoCanvasSkeleton = class(TDemoShape, ICanvas)
  protected
    function Doget_Count: Integer; virtual; abstract;
    function Doget_Item(const Index: Integer): IShape; virtual; abstract;
    procedure Doset_Item(const Index: Integer; const Value: IShape); virtual; abstract;
    function Doget_Caption(const Key: WideString): WideString; virtual; abstract;
    procedure DoAdd(const Shape: IShape; out Index: Integer); virtual; abstract;
    procedure DoSwap(var A, B: TPoint); virtual; abstract;
    function DoClear: WordBool; virtual; abstract;
    function DoListNames(const Style: TStyle; out Count_: TCount; var Tag: OleVariant): TNames; virtual; abstract;
    function DoOwner: IInterface; virtual; abstract;
  public
    function get_Count: Integer;
    function get_Item(const Index: Integer): IShape;
    procedure set_Item(const Index: Integer; const Value: IShape);
    function get_Caption(const Key: WideString): WideString;
    procedure Add(const Shape: IShape; out Index: Integer);
    procedure Swap(var A, B: TPoint);
    function Clear: WordBool;
    function ListNames(const Style: TStyle; out Count_: TCount; var Tag: OleVariant): TNames;
    function Owner: IInterface;
  end;

  TDemoCanvas = class(TDemoCanvasSkeleton)
  // <quorvan:ICanvas>
  // </quorvan:ICanvas>
  protected
    function Doget_Count: Integer; override;
    function Doget_Item(const Index: Integer): IShape; override;
    procedure Doset_Item(const Index: Integer; const Value: IShape); override;
    function Doget_Caption(const Key: WideString): WideString; override;
    procedure DoAdd(const Shape: IShape; out Index: Integer); override;
    procedure DoSwap(var A, B: TPoint); override;
    function DoClear: WordBool; override;
    function DoListNames(const Style: TStyle; out Count_: TCount; var Tag: OleVariant): TNames; override;
    function DoOwner: IInterface; override;
  end;

  TDemoObjCollectionSkeleton = class(QuorvanRuntime.TCorbaDispatch, IObjCollection)
  protected
    procedure DoAdd(const Item: IInterface); virtual; abstract;
    procedure DoRemove(const Item: IInterface); virtual; abstract;
    procedure DoClear; virtual; abstract;
    function Doget_Count: Integer; virtual; abstract;
  public
    procedure Add(const Item: IInterface);
    procedure Remove(const Item: IInterface);
    procedure Clear;
    function get_Count: Integer;
  end;

  TDemoObjCollection = class(TDemoObjCollectionSkeleton)
  // <quorvan:IObjCollection>
  // </quorvan:IObjCollection>
  protected
    procedure DoAdd(const Item: IInterface); override;
    procedure DoRemove(const Item: IInterface); override;
    procedure DoClear; override;
    function Doget_Count: Integer; override;
  end;

  TDemoNoteSkeleton = class(QuorvanRuntime.TCorbaDispatch, INote)
  protected
    function DoText: WideString; virtual; abstract;
  public
    function Text: WideString;
  end;

  TDemoNote = class(TDemoNoteSkeleton)
  // <quorvan:INote>
  // </quorvan:INote>
  protected
    function DoText: WideString; override;
  end;

  TDemoMarkerSkeleton = class(QuorvanRuntime.TCorbaDispatch, IMarker)
  end;

  TDemoMarker = class(TDemoMarkerSkeleton)
  // <quorvan:IMarker>
  // </quorvan:IMarker>
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TDemoShapeSkeleton

function TDemoShapeSkeleton.get_Name: WideString;
begin
  Result := Doget_Name;
end;

procedure TDemoShapeSkeleton.set_Name(const Value: WideString);
begin
  Doset_Name(Value);
end;

function TDemoShapeSkeleton.get_Origin: TPoint;
begin
  Result := Doget_Origin;
end;

function TDemoShapeSkeleton.get_Shade: TShade;
begin
  Result := Doget_Shade;
end;

procedure TDemoShapeSkeleton.Set_Shade(const Value: TShade);
begin
  QuorvanRuntime.CheckSecurity('IShape', 'Set_Shade');
  DoSet_Shade(Value);
end;

procedure TDemoShapeSkeleton.Move(const DX, DY: Integer);
begin
  DoMove(DX, DY);
end;

function TDemoShapeSkeleton.Area: Double;
begin
  Result := DoArea;
end;

function TDemoShapeSkeleton.Contains(const Point: TPoint; const Tolerance: Double): WordBool;
begin
  Result := DoContains(Point, Tolerance);
end;

// TDemoCanvasSkeleton

function TDemoCanvasSkeleton.get_Count: Integer;
begin
  Result := Doget_Count;
end;

function TDemoCanvasSkeleton.get_Item(const Index: Integer): IShape;
begin
  Result := Doget_Item(Index);
end;

procedure TDemoCanvasSkeleton.set_Item(const Index: Integer; const Value: IShape);
begin
  Doset_Item(Index, Value);
end;

function TDemoCanvasSkeleton.get_Caption(const Key: WideString): WideString;
begin
  Result := Doget_Caption(Key);
end;

procedure TDemoCanvasSkeleton.Add(const Shape: IShape; out Index: Integer);
begin
  DoAdd(Shape, Index);
end;

procedure TDemoCanvasSkeleton.Swap(var A, B: TPoint);
begin
  DoSwap(A, B);
end;

function TDemoCanvasSkeleton.Clear: WordBool;
begin
  QuorvanRuntime.CheckSecurity('ICanvas', 'Clear');
  Result := DoClear;
end;

function TDemoCanvasSkeleton.ListNames(const Style: TStyle; out Count_: TCount; var Tag: OleVariant): TNames;
begin
  Result := DoListNames(Style, Count_, Tag);
end;

function TDemoCanvasSkeleton.Owner: IInterface;
begin
  Result := DoOwner;
end;

// TDemoObjCollectionSkeleton

procedure TDemoObjCollectionSkeleton.Add(const Item: IInterface);
begin
  QuorvanRuntime.CheckSecurity('IObjCollection', 'Add');
  DoAdd(Item);
end;

procedure TDemoObjCollectionSkeleton.Remove(const Item: IInterface);
begin
  QuorvanRuntime.CheckSecurity('IObjCollection', 'Remove');
  DoRemove(Item);
end;

procedure TDemoObjCollectionSkeleton.Clear;
begin
  QuorvanRuntime.CheckSecurity('IObjCollection', 'Clear');
  DoClear;
end;

function TDemoObjCollectionSkeleton.get_Count: Integer;
begin
  Result := Doget_Count;
end;

// TDemoNoteSkeleton

function TDemoNoteSkeleton.Text: WideString;
begin
  Result := DoText;
end;

// TDemoShape

function TDemoShape.Doget_Name: WideString;
// <quorvan:IShape.get_Name>
begin
  Result := Default(WideString);
end;
// </quorvan:IShape.get_Name>

procedure TDemoShape.Doset_Name(const Value: WideString);
// <quorvan:IShape.set_Name>
begin
end;
// </quorvan:IShape.set_Name>

function TDemoShape.Doget_Origin: TPoint;
// <quorvan:IShape.get_Origin>
begin
  Result := Default(TPoint);
end;
// </quorvan:IShape.get_Origin>

function TDemoShape.Doget_Shade: TShade;
// <quorvan:IShape.get_Shade>
begin
  Result := Low(TShade);
end;
// </quorvan:IShape.get_Shade>

procedure TDemoShape.DoSet_Shade(const Value: TShade);
// <quorvan:IShape.Set_Shade>
begin
end;
// </quorvan:IShape.Set_Shade>

procedure TDemoShape.DoMove(const DX, DY: Integer);
// <quorvan:IShape.Move>
begin
end;
// </quorvan:IShape.Move>

function TDemoShape.DoArea: Double;
// <quorvan:IShape.Area>
begin
  Result := Default(Double);
end;
// </quorvan:IShape.Area>

function TDemoShape.DoContains(const Point: TPoint; const Tolerance: Double): WordBool;
// <quorvan:IShape.Contains>
begin
  Result := Default(WordBool);
end;
// </quorvan:IShape.Contains>

// TDemoCanvas

function TDemoCanvas.Doget_Count: Integer;
// <quorvan:ICanvas.get_Count>
begin
  Result := Default(Integer);
end;
// </quorvan:ICanvas.get_Count>

function TDemoCanvas.Doget_Item(const Index: Integer): IShape;
// <quorvan:ICanvas.get_Item>
begin
  Result := Default(IShape);
end;
// </quorvan:ICanvas.get_Item>

procedure TDemoCanvas.Doset_Item(const Index: Integer; const Value: IShape);
// <quorvan:ICanvas.set_Item>
begin
end;
// </quorvan:ICanvas.set_Item>

function TDemoCanvas.Doget_Caption(const Key: WideString): WideString;
// <quorvan:ICanvas.get_Caption>
begin
  Result := Default(WideString);
end;
// </quorvan:ICanvas.get_Caption>

procedure TDemoCanvas.DoAdd(const Shape: IShape; out Index: Integer);
// <quorvan:ICanvas.Add>
begin
  Index := Default(Integer);
end;
// </quorvan:ICanvas.Add>

procedure TDemoCanvas.DoSwap(var A, B: TPoint);
// <quorvan:ICanvas.Swap>
begin
end;
// </quorvan:ICanvas.Swap>

function TDemoCanvas.DoClear: WordBool;
// <quorvan:ICanvas.Clear>
begin
  Result := Default(WordBool);
end;
// </quorvan:ICanvas.Clear>

function TDemoCanvas.DoListNames(const Style: TStyle; out Count_: TCount; var Tag: OleVariant): TNames;
// <quorvan:ICanvas.ListNames>
begin
  Count_ := Default(TCount);
  Result := Default(TNames);
end;
// </quorvan:ICanvas.ListNames>

function TDemoCanvas.DoOwner: IInterface;
// <quorvan:ICanvas.Owner>
begin
  Result := Default(IInterface);
end;
// </quorvan:ICanvas.Owner>

// TDemoObjCollection

procedure TDemoObjCollection.DoAdd(const Item: IInterface);
// <quorvan:IObjCollection.Add>
begin
end;
// </quorvan:IObjCollection.Add>

procedure TDemoObjCollection.DoRemove(const Item: IInterface);
// <quorvan:IObjCollection.Remove>
begin
end;
// </quorvan:IObjCollection.Remove>

procedure TDemoObjCollection.DoClear;
// <quorvan:IObjCollection.Clear>
begin
end;
// </quorvan:IObjCollection.Clear>

function TDemoObjCollection.Doget_Count: Integer;
// <quorvan:IObjCollection.get_Count>
begin
  Result := Default(Integer);
end;
// </quorvan:IObjCollection.get_Count>

// TDemoNote

function TDemoNote.DoText: WideString;
// <quorvan:INote.Text>
begin
  Result := Default(WideString);
end;
// </quorvan:INote.Text>

end.