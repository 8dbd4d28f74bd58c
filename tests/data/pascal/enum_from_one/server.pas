unit EnumFromOneServer;

// Server code of the IDL module EnumFromOne. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, EnumFromOneClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TPointerSkeleton = class(QuorvanRuntime.TCorbaDispatch, IPointer)
  protected
    function DoGetGravity: TGravity; virtual; abstract;
    procedure DoReadGravity(out gravity: TGravity); virtual; abstract;
  public
    function GetGravity: TGravity;
    procedure ReadGravity(out gravity: TGravity);
  end;

  TPointer = class(TPointerSkeleton)
  // <quorvan:IPointer>
  // </quorvan:IPointer>
  protected
    function DoGetGravity: TGravity; override;
    procedure DoReadGravity(out gravity: TGravity); override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TPointerSkeleton

function TPointerSkeleton.GetGravity: TGravity;
begin
  Result := DoGetGravity;
end;

procedure TPointerSkeleton.ReadGravity(out gravity: TGravity);
begin
  DoReadGravity(gravity);
end;

// TPointer

function TPointer.DoGetGravity: TGravity;
// <quorvan:IPointer.GetGravity>
begin
  Result := Low(TGravity);
end;
// </quorvan:IPointer.GetGravity>

procedure TPointer.DoReadGravity(out gravity: TGravity);
// <quorvan:IPointer.ReadGravity>
begin
  gravity := Low(TGravity);
end;
// </quorvan:IPointer.ReadGravity>

end.