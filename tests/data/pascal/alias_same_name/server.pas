unit AliasSameNameServer;

// Server code of the IDL module AliasSameName. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, AliasSameNameClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TUserSkeleton = class(QuorvanRuntime.TCorbaDispatch, IUser)
  protected
    function DoPack(const low: Byte; const high: Octet8; const scale: Double): Word; virtual; abstract;
  public
    function Pack(const low: Byte; const high: Octet8; const scale: Double): Word;
  end;

  TUser = class(TUserSkeleton)
  // <quorvan:IUser>
  // </quorvan:IUser>
  protected
    function DoPack(const low: Byte; const high: Octet8; const scale: Double): Word; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TUserSkeleton

function TUserSkeleton.Pack(const low: Byte; const high: Octet8; const scale: Double): Word;
begin
  Result := DoPack(low, high, scale);
end;

// TUser

function TUser.DoPack(const low: Byte; const high: Octet8; const scale: Double): Word;
// <quorvan:IUser.Pack>
begin
  Result := Default(Word);
end;
// </quorvan:IUser.Pack>

end.