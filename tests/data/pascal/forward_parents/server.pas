unit ForwardParentsServer;

// Server code of the IDL module ForwardParents. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, ForwardParentsClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TRootSkeleton = class(QuorvanRuntime.TCorbaDispatch, Root)
  protected
    function DoDepth: Integer; virtual; abstract;
  public
    function Depth: Integer;
  end;

  TRoot = class(TRootSkeleton)
  // <quorvan:Root>
  // </quorvan:Root>
  protected
    function DoDepth: Integer; override;
  end;

  TMiddleSkeleton = class(TRoot, Middle)
  protected
    procedure DoGrow(const By: Integer); virtual; abstract;
  public
    procedure Grow(const By: Integer);
  end;

  TMiddle = class(TMiddleSkeleton)
  // <quorvan:Middle>
  // </quorvan:Middle>
  protected
    procedure DoGrow(const By: Integer); override;
  end;

  TLeafSkeleton = class(TMiddle, Leaf)
  protected
    function DoFall: WordBool; virtual; abstract;
  public
    function Fall: WordBool;
  end;

  TLeaf = class(TLeafSkeleton)
  // <quorvan:Leaf>
  // </quorvan:Leaf>
  protected
    function DoFall: WordBool; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TLeafSkeleton

function TLeafSkeleton.Fall: WordBool;
begin
  Result := DoFall;
end;

// TMiddleSkeleton

procedure TMiddleSkeleton.Grow(const By: Integer);
begin
  DoGrow(By);
end;

// TRootSkeleton

function TRootSkeleton.Depth: Integer;
begin
  Result := DoDepth;
end;

// TLeaf

function TLeaf.DoFall: WordBool;
// <quorvan:Leaf.Fall>
begin
  Result := Default(WordBool);
end;
// </quorvan:Leaf.Fall>

// TMiddle

procedure TMiddle.DoGrow(const By: Integer);
// <quorvan:Middle.Grow>
begin
end;
// </quorvan:Middle.Grow>

// TRoot

function TRoot.DoDepth: Integer;
// <quorvan:Root.Depth>
begin
  Result := Default(Integer);
end;
// </quorvan:Root.Depth>

end.