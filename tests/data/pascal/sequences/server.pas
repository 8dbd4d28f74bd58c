unit SequencesServer;

// Server code of the IDL module Sequences. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, SequencesClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TShapesSkeleton = class(QuorvanRuntime.TCorbaDispatch, IShapes)
  protected
    function DoIds: TLongs; virtual; abstract;
    function DoPoints(const Which: TLongs): TPoints; virtual; abstract;
    function DoNames: TSeq_WideString; virtual; abstract;
  public
    function Ids: TLongs;
    function Points(const Which: TLongs): TPoints;
    function Names: TSeq_WideString;
  end;

  TShapes = class(TShapesSkeleton)
  // <quorvan:IShapes>
  // </quorvan:IShapes>
  protected
    function DoIds: TLongs; override;
    function DoPoints(const Which: TLongs): TPoints; override;
    function DoNames: TSeq_WideString; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TShapesSkeleton

function TShapesSkeleton.Ids: TLongs;
begin
  Result := DoIds;
end;

function TShapesSkeleton.Points(const Which: TLongs): TPoints;
begin
  Result := DoPoints(Which);
end;

function TShapesSkeleton.Names: TSeq_WideString;
begin
  Result := DoNames;
end;

// TShapes

function TShapes.DoIds: TLongs;
// <quorvan:IShapes.Ids>
begin
  Result := Default(TLongs);
end;
// </quorvan:IShapes.Ids>

function TShapes.DoPoints(const Which: TLongs): TPoints;
// <quorvan:IShapes.Points>
begin
  Result := Default(TPoints);
end;
// </quorvan:IShapes.Points>

function TShapes.DoNames: TSeq_WideString;
// <quorvan:IShapes.Names>
begin
  Result := Default(TSeq_WideString);
end;
// </quorvan:IShapes.Names>

end.