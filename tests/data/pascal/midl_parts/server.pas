unit midl_partsServer;

// Server code of the IDL module midl_parts. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, midl_partsClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TBaseThingSkeleton = class(QuorvanRuntime.TCorbaDispatch, IBaseThing)
  protected
    procedure DoTouch(const depth: DEPTH_T); virtual; abstract;
  public
    procedure Touch(const depth: DEPTH_T); safecall;
  end;

  TBaseThing = class(TBaseThingSkeleton)
  // <quorvan:IBaseThing>
  // </quorvan:IBaseThing>
  protected
    procedure DoTouch(const depth: DEPTH_T); override;
  end;

  TPieceThingSkeleton = class(TBaseThing, IPieceThing)
  protected
    procedure DoPiece(const kind: PIECE_KIND; const depth: DEPTH_T); virtual; abstract;
  public
    procedure Piece(const kind: PIECE_KIND; const depth: DEPTH_T); safecall;
  end;

  TPieceThing = class(TPieceThingSkeleton)
  // <quorvan:IPieceThing>
  // </quorvan:IPieceThing>
  protected
    procedure DoPiece(const kind: PIECE_KIND; const depth: DEPTH_T); override;
  end;

  TUserThingSkeleton = class(TPieceThing, IUserThing)
  protected
    function DoUse(const kind: PIECE_KIND): PIECE_INFO; virtual; abstract;
  public
    function Use(const kind: PIECE_KIND): PIECE_INFO; safecall;
  end;

  TUserThing = class(TUserThingSkeleton)
  // <quorvan:IUserThing>
  // </quorvan:IUserThing>
  protected
    function DoUse(const kind: PIECE_KIND): PIECE_INFO; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TBaseThingSkeleton

procedure TBaseThingSkeleton.Touch(const depth: DEPTH_T); safecall;
begin
  DoTouch(depth);
end;

// TPieceThingSkeleton

procedure TPieceThingSkeleton.Piece(const kind: PIECE_KIND; const depth: DEPTH_T); safecall;
begin
  DoPiece(kind, depth);
end;

// TUserThingSkeleton

function TUserThingSkeleton.Use(const kind: PIECE_KIND): PIECE_INFO; safecall;
begin
  Result := DoUse(kind);
end;

// TBaseThing

procedure TBaseThing.DoTouch(const depth: DEPTH_T);
// <quorvan:IBaseThing.Touch>
begin
end;
// </quorvan:IBaseThing.Touch>

// TPieceThing

procedure TPieceThing.DoPiece(const kind: PIECE_KIND; const depth: DEPTH_T);
// <quorvan:IPieceThing.Piece>
begin
end;
// </quorvan:IPieceThing.Piece>

// TUserThing

function TUserThing.DoUse(const kind: PIECE_KIND): PIECE_INFO;
// <quorvan:IUserThing.Use>
begin
  Result := Default(PIECE_INFO);
end;
// </quorvan:IUserThing.Use>

end.