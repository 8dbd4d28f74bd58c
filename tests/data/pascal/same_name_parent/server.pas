unit same_name_parentServer;

// Server code of the IDL module Graphs. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, same_name_parent_baseClient, same_name_parent_baseServer, same_name_parentClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TRoleSkeleton = class(same_name_parent_baseServer.TRole, Role)
  protected
    function DoEdges: Integer; virtual; abstract;
  public
    function Edges: Integer;
  end;

  TRole = class(TRoleSkeleton)
  // <quorvan:Role>
  // </quorvan:Role>
  protected
    function DoEdges: Integer; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TRoleSkeleton

function TRoleSkeleton.Edges: Integer;
begin
  Result := DoEdges;
end;

// TRole

function TRole.DoEdges: Integer;
// <quorvan:Role.Edges>
begin
  Result := Default(Integer);
end;
// </quorvan:Role.Edges>

end.