unit com_rect_unreadServer;

// Server code of the IDL module com_rect_unread. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, com_rect_unreadClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TBoundsSkeleton = class(QuorvanRuntime.TCorbaDispatch, IBounds)
  protected
    function Doget_BoundingRectangle: RECT; virtual; abstract;
    function DoRectToText(const rc: RECT): WideString; virtual; abstract;
    procedure DoGrow(var rc: RECT; const by: Integer); virtual; abstract;
    function DoElementFromPoint(const pt: POINT): Integer; virtual; abstract;
  public
    function get_BoundingRectangle: RECT; safecall;
    function RectToText(const rc: RECT): WideString; safecall;
    procedure Grow(var rc: RECT; const by: Integer); safecall;
    function ElementFromPoint(const pt: POINT): Integer; safecall;
  end;

  TBounds = class(TBoundsSkeleton)
  // <quorvan:IBounds>
  // </quorvan:IBounds>
  protected
    function Doget_BoundingRectangle: RECT; override;
    function DoRectToText(const rc: RECT): WideString; override;
    procedure DoGrow(var rc: RECT; const by: Integer); override;
    function DoElementFromPoint(const pt: POINT): Integer; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TBoundsSkeleton

function TBoundsSkeleton.get_BoundingRectangle: RECT; safecall;
begin
  Result := Doget_BoundingRectangle;
end;

function TBoundsSkeleton.RectToText(const rc: RECT): WideString; safecall;
begin
  Result := DoRectToText(rc);
end;

procedure TBoundsSkeleton.Grow(var rc: RECT; const by: Integer); safecall;
begin
  DoGrow(rc, by);
end;

function TBoundsSkeleton.ElementFromPoint(const pt: POINT): Integer; safecall;
begin
  Result := DoElementFromPoint(pt);
end;

// TBounds

function TBounds.Doget_BoundingRectangle: RECT;
// <quorvan:IBounds.get_BoundingRectangle>
begin
  Result := Default(RECT);
end;
// </quorvan:IBounds.get_BoundingRectangle>

function TBounds.DoRectToText(const rc: RECT): WideString;
// <quorvan:IBounds.RectToText>
begin
  Result := Default(WideString);
end;
// </quorvan:IBounds.RectToText>

procedure TBounds.DoGrow(var rc: RECT; const by: Integer);
// <quorvan:IBounds.Grow>
begin
end;
// </quorvan:IBounds.Grow>

function TBounds.DoElementFromPoint(const pt: POINT): Integer;
// <quorvan:IBounds.ElementFromPoint>
begin
  Result := Default(Integer);
end;
// </quorvan:IBounds.ElementFromPoint>

end.