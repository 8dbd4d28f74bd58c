unit com_unionsServer;

// Server code of the IDL module com_unions. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, com_unionsClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TShapeSkeleton = class(QuorvanRuntime.TCorbaDispatch, IShape)
  protected
    function DoArea: Integer; virtual; abstract;
  public
    function Area: Integer; safecall;
  end;

  TShape = class(TShapeSkeleton)
  // <quorvan:IShape>
  // </quorvan:IShape>
  protected
    function DoArea: Integer; override;
  end;

  TStoreSkeleton = class(QuorvanRuntime.TCorbaDispatch, IStore)
  protected
    procedure DoPut(const holder, selector: Pointer); virtual; abstract;
  public
    procedure Put(const holder, selector: Pointer); safecall;
  end;

  TStore = class(TStoreSkeleton)
  // <quorvan:IStore>
  // </quorvan:IStore>
  protected
    procedure DoPut(const holder, selector: Pointer); override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TShapeSkeleton

function TShapeSkeleton.Area: Integer; safecall;
begin
  Result := DoArea;
end;

// TStoreSkeleton

procedure TStoreSkeleton.Put(const holder, selector: Pointer); safecall;
begin
  DoPut(holder, selector);
end;

// TShape

function TShape.DoArea: Integer;
// <quorvan:IShape.Area>
begin
  Result := Default(Integer);
end;
// </quorvan:IShape.Area>

// TStore

procedure TStore.DoPut(const holder, selector: Pointer);
// <quorvan:IStore.Put>
begin
end;
// </quorvan:IStore.Put>

end.