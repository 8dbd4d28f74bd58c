unit inheritance_chainServer;

// Server code of the IDL module Chain. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, inheritance_chainClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TBaseSkeleton = class(QuorvanRuntime.TCorbaDispatch, IBase)
  protected
    function DoBase: Integer; virtual; abstract;
  public
    function Base: Integer;
  end;

  TBase = class(TBaseSkeleton)
  // <quorvan:IBase>
  // </quorvan:IBase>
  protected
    function DoBase: Integer; override;
  end;

  TMiddleSkeleton = class(TBase, IMiddle)
  protected
    function DoMiddle(const X: Integer): Integer; virtual; abstract;
  public
    function Middle(const X: Integer): Integer;
  end;

  TMiddle = class(TMiddleSkeleton)
  // <quorvan:IMiddle>
  // </quorvan:IMiddle>
  protected
    function DoMiddle(const X: Integer): Integer; override;
  end;

  TLeafSkeleton = class(TMiddle, ILeaf)
  protected
    function DoLeaf(out Y: Integer): Integer; virtual; abstract;
  public
    function Leaf(out Y: Integer): Integer;
  end;

  TLeaf = class(TLeafSkeleton)
  // <quorvan:ILeaf>
  // </quorvan:ILeaf>
  protected
    function DoLeaf(out Y: Integer): Integer; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TBaseSkeleton

function TBaseSkeleton.Base: Integer;
begin
  Result := DoBase;
end;

// TMiddleSkeleton

function TMiddleSkeleton.Middle(const X: Integer): Integer;
begin
  Result := DoMiddle(X);
end;

// TLeafSkeleton

function TLeafSkeleton.Leaf(out Y: Integer): Integer;
begin
  Result := DoLeaf(Y);
end;

// TBase

function TBase.DoBase: Integer;
// <quorvan:IBase.Base>
begin
  Result := Default(Integer);
end;
// </quorvan:IBase.Base>

// TMiddle

function TMiddle.DoMiddle(const X: Integer): Integer;
// <quorvan:IMiddle.Middle>
begin
  Result := Default(Integer);
end;
// </quorvan:IMiddle.Middle>

// TLeaf

function TLeaf.DoLeaf(out Y: Integer): Integer;
// <quorvan:ILeaf.Leaf>
begin
  Y := Default(Integer);
  Result := Default(Integer);
end;
// </quorvan:ILeaf.Leaf>

end.