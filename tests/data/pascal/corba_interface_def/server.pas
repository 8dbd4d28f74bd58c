unit corba_interface_defServer;

// Server code of the IDL module Admin. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, corba_interface_defClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TRightsSkeleton = class(QuorvanRuntime.TCorbaDispatch, Rights)
  protected
    procedure Doset_rights(const object_type: InterfaceDef; const rights_: Integer); virtual; abstract;
    function Doget_rights(const object_type: ObjectType): Integer; virtual; abstract;
    function Doget_known_types: ObjectTypes; virtual; abstract;
    function Dofirst_type: InterfaceDef; virtual; abstract;
  public
    procedure set_rights(const object_type: InterfaceDef; const rights_: Integer);
    function get_rights(const object_type: ObjectType): Integer;
    function get_known_types: ObjectTypes;
    function first_type: InterfaceDef;
  end;

  TRights = class(TRightsSkeleton)
  // <quorvan:Rights>
  // </quorvan:Rights>
  protected
    procedure Doset_rights(const object_type: InterfaceDef; const rights_: Integer); override;
    function Doget_rights(const object_type: ObjectType): Integer; override;
    function Doget_known_types: ObjectTypes; override;
    function Dofirst_type: InterfaceDef; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TRightsSkeleton

procedure TRightsSkeleton.set_rights(const object_type: InterfaceDef; const rights_: Integer);
begin
  Doset_rights(object_type, rights_);
end;

function TRightsSkeleton.get_rights(const object_type: ObjectType): Integer;
begin
  Result := Doget_rights(object_type);
end;

function TRightsSkeleton.get_known_types: ObjectTypes;
begin
  Result := Doget_known_types;
end;

function TRightsSkeleton.first_type: InterfaceDef;
begin
  Result := Dofirst_type;
end;

// TRights

procedure TRights.Doset_rights(const object_type: InterfaceDef; const rights_: Integer);
// <quorvan:Rights.set_rights>
begin
end;
// </quorvan:Rights.set_rights>

function TRights.Doget_rights(const object_type: ObjectType): Integer;
// <quorvan:Rights.get_rights>
begin
  Result := Default(Integer);
end;
// </quorvan:Rights.get_rights>

function TRights.Doget_known_types: ObjectTypes;
// <quorvan:Rights.get_known_types>
begin
  Result := Default(ObjectTypes);
end;
// </quorvan:Rights.get_known_types>

function TRights.Dofirst_type: InterfaceDef;
// <quorvan:Rights.first_type>
begin
  Result := Default(InterfaceDef);
end;
// </quorvan:Rights.first_type>

end.