unit reserved_enum_membersServer;

// Server code of the IDL module ReservedEnum. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, reserved_enum_membersClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TUseSkeleton = class(QuorvanRuntime.TCorbaDispatch, IUse)
  protected
    function DoSide(const Other: TSide): TSide; virtual; abstract;
  public
    function Side(const Other: TSide): TSide;
  end;

  TUse = class(TUseSkeleton)
  // <quorvan:IUse>
  // </quorvan:IUse>
  protected
    function DoSide(const Other: TSide): TSide; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TUseSkeleton

function TUseSkeleton.Side(const Other: TSide): TSide;
begin
  Result := DoSide(Other);
end;

// TUse

function TUse.DoSide(const Other: TSide): TSide;
// <quorvan:IUse.Side>
begin
  Result := Low(TSide);
end;
// </quorvan:IUse.Side>

end.