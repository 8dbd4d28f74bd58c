unit com_safecallServer;

// Server code of the IDL module com_safecall. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, com_safecallClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TThingSkeleton = class(QuorvanRuntime.TCorbaDispatch, IThing)
  protected
    function DoGetCount: Integer; virtual; abstract;
    function DoGetName(const index: Integer): WideString; virtual; abstract;
    procedure DoSetName(const name: WideString); virtual; abstract;
    procedure DoSwap(var value: Integer; out done: WordBool); virtual; abstract;
    procedure DoReset; virtual; abstract;
    function Doget_Size: Integer; virtual; abstract;
    procedure Doset_Size(const value: Integer); virtual; abstract;
    function Doget_Item(const index: Integer): IInterface; virtual; abstract;
    function DoFind(const other: IThing): IThing; virtual; abstract;
    function DoPlain(const x: Integer): Integer; virtual; abstract;
    procedure DoMeasure(const Param1: Integer; out Param2: Integer); virtual; abstract;
  public
    function GetCount: Integer; safecall;
    function GetName(const index: Integer): WideString; safecall;
    procedure SetName(const name: WideString); safecall;
    procedure Swap(var value: Integer; out done: WordBool); safecall;
    procedure Reset; safecall;
    function get_Size: Integer; safecall;
    procedure set_Size(const value: Integer); safecall;
    function get_Item(const index: Integer): IInterface; safecall;
    function Find(const other: IThing): IThing; safecall;
    function Plain(const x: Integer): Integer;
    procedure Measure(const Param1: Integer; out Param2: Integer); safecall;
  end;

  TThing = class(TThingSkeleton)
  // <quorvan:IThing>
  // </quorvan:IThing>
  protected
    function DoGetCount: Integer; override;
    function DoGetName(const index: Integer): WideString; override;
    procedure DoSetName(const name: WideString); override;
    procedure DoSwap(var value: Integer; out done: WordBool); override;
    procedure DoReset; override;
    function Doget_Size: Integer; override;
    procedure Doset_Size(const value: Integer); override;
    function Doget_Item(const index: Integer): IInterface; override;
    function DoFind(const other: IThing): IThing; override;
    function DoPlain(const x: Integer): Integer; override;
    procedure DoMeasure(const Param1: Integer; out Param2: Integer); override;
  end;

  TCorbaSkeleton = class(QuorvanRuntime.TCorbaDispatch, ICorba)
  protected
    function DoCheck(const Flag: WordBool): HResult; virtual; abstract;
  public
    function Check(const Flag: WordBool): HResult;
  end;

  TCorba = class(TCorbaSkeleton)
  // <quorvan:ICorba>
  // </quorvan:ICorba>
  protected
    function DoCheck(const Flag: WordBool): HResult; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TThingSkeleton

function TThingSkeleton.GetCount: Integer; safecall;
begin
  Result := DoGetCount;
end;

function TThingSkeleton.GetName(const index: Integer): WideString; safecall;
begin
  Result := DoGetName(index);
end;

procedure TThingSkeleton.SetName(const name: WideString); safecall;
begin
  DoSetName(name);
end;

procedure TThingSkeleton.Swap(var value: Integer; out done: WordBool); safecall;
begin
  DoSwap(value, done);
end;

procedure TThingSkeleton.Reset; safecall;
begin
  DoReset;
end;

function TThingSkeleton.get_Size: Integer; safecall;
begin
  Result := Doget_Size;
end;

procedure TThingSkeleton.set_Size(const value: Integer); safecall;
begin
  Doset_Size(value);
end;

function TThingSkeleton.get_Item(const index: Integer): IInterface; safecall;
begin
  Result := Doget_Item(index);
end;

function TThingSkeleton.Find(const other: IThing): IThing; safecall;
begin
  Result := DoFind(other);
end;

function TThingSkeleton.Plain(const x: Integer): Integer;
begin
  Result := DoPlain(x);
end;

procedure TThingSkeleton.Measure(const Param1: Integer; out Param2: Integer); safecall;
begin
  DoMeasure(Param1, Param2);
end;

// TCorbaSkeleton

function TCorbaSkeleton.Check(const Flag: WordBool): HResult;
begin
  Result := DoCheck(Flag);
end;

// TThing

function TThing.DoGetCount: Integer;
// <quorvan:IThing.GetCount>
begin
  Result := Default(Integer);
end;
// </quorvan:IThing.GetCount>

function TThing.DoGetName(const index: Integer): WideString;
// <quorvan:IThing.GetName>
begin
  Result := Default(WideString);
end;
// </quorvan:IThing.GetName>

procedure TThing.DoSetName(const name: WideString);
// <quorvan:IThing.SetName>
begin
end;
// </quorvan:IThing.SetName>

procedure TThing.DoSwap(var value: Integer; out done: WordBool);
// <quorvan:IThing.Swap>
begin
  done := Default(WordBool);
end;
// </quorvan:IThing.Swap>

procedure TThing.DoReset;
// <quorvan:IThing.Reset>
begin
end;
// </quorvan:IThing.Reset>

function TThing.Doget_Size: Integer;
// <quorvan:IThing.get_Size>
begin
  Result := Default(Integer);
end;
// </quorvan:IThing.get_Size>

procedure TThing.Doset_Size(const value: Integer);
// <quorvan:IThing.set_Size>
begin
end;
// </quorvan:IThing.set_Size>

function TThing.Doget_Item(const index: Integer): IInterface;
// <quorvan:IThing.get_Item>
begin
  Result := Default(IInterface);
end;
// </quorvan:IThing.get_Item>

function TThing.DoFind(const other: IThing): IThing;
// <quorvan:IThing.Find>
begin
  Result := Default(IThing);
end;
// </quorvan:IThing.Find>

function TThing.DoPlain(const x: Integer): Integer;
// <quorvan:IThing.Plain>
begin
  Result := Default(Integer);
end;
// </quorvan:IThing.Plain>

procedure TThing.DoMeasure(const Param1: Integer; out Param2: Integer);
// <quorvan:IThing.Measure>
begin
  Param2 := Default(Integer);
end;
// </quorvan:IThing.Measure>

// TCorba

function TCorba.DoCheck(const Flag: WordBool): HResult;
// <quorvan:ICorba.Check>
begin
  Result := Default(HResult);
end;
// </quorvan:ICorba.Check>

end.