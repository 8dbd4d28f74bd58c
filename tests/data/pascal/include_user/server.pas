unit include_userServer;

// Server code of the IDL module IncUser. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, include_baseClient, include_baseServer, include_userClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TUserSkeleton = class(TBase, IUser)
  protected
    function DoGet(const p: TPoint): TAmount; virtual; abstract;
  public
    function Get(const p: TPoint): TAmount;
  end;

  TUser = class(TUserSkeleton)
  // <quorvan:IUser>
  // </quorvan:IUser>
  protected
    function DoGet(const p: TPoint): TAmount; override;
  end;

  TOwnSkeleton = class(QuorvanRuntime.TCorbaDispatch, IOwn)
  protected
    procedure DoOwn; virtual; abstract;
  public
    procedure Own;
  end;

  TOwn = class(TOwnSkeleton)
  // <quorvan:IOwn>
  // </quorvan:IOwn>
  protected
    procedure DoOwn; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TUserSkeleton

function TUserSkeleton.Get(const p: TPoint): TAmount;
begin
  Result := DoGet(p);
end;

// TOwnSkeleton

procedure TOwnSkeleton.Own;
begin
  DoOwn;
end;

// TUser

function TUser.DoGet(const p: TPoint): TAmount;
// <quorvan:IUser.Get>
begin
  Result := Default(TAmount);
end;
// </quorvan:IUser.Get>

// TOwn

procedure TOwn.DoOwn;
// <quorvan:IOwn.Own>
begin
end;
// </quorvan:IOwn.Own>

end.