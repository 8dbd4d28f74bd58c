unit ConstEnumTypedServer;

// Server code of the IDL module ConstEnumTyped. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, ConstEnumTypedClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TUseSkeleton = class(QuorvanRuntime.TCorbaDispatch, IUse)
  protected
    function DoLevel: TLevel; virtual; abstract;
  public
    function Level: TLevel;
  end;

  TUse = class(TUseSkeleton)
  // <quorvan:IUse>
  // </quorvan:IUse>
  protected
    function DoLevel: TLevel; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TUseSkeleton

function TUseSkeleton.Level: TLevel;
begin
  Result := DoLevel;
end;

// TUse

function TUse.DoLevel: TLevel;
// <quorvan:IUse.Level>
begin
  Result := Low(TLevel);
end;
// </quorvan:IUse.Level>

end.