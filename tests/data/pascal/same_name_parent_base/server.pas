unit same_name_parent_baseServer;

// Server code of the IDL module Relations. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, same_name_parent_baseClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TRoleSkeleton = class(QuorvanRuntime.TCorbaDispatch, Role)
  protected
    function DoRank: Integer; virtual; abstract;
  public
    function Rank: Integer;
  end;

  TRole = class(TRoleSkeleton)
  // <quorvan:Role>
  // </quorvan:Role>
  protected
    function DoRank: Integer; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TRoleSkeleton

function TRoleSkeleton.Rank: Integer;
begin
  Result := DoRank;
end;

// TRole

function TRole.DoRank: Integer;
// <quorvan:Role.Rank>
begin
  Result := Default(Integer);
end;
// </quorvan:Role.Rank>

end.