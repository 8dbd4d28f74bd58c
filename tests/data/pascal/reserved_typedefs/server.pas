unit reserved_typedefsServer;

// Server code of the IDL module ReservedTypes. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, reserved_typedefsClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TUseSkeleton = class(QuorvanRuntime.TCorbaDispatch, IUse)
  protected
    function DoSize(const Item: IInterface): &file; virtual; abstract;
  public
    function Size(const Item: IInterface): &file;
  end;

  TUse = class(TUseSkeleton)
  // <quorvan:IUse>
  // </quorvan:IUse>
  protected
    function DoSize(const Item: IInterface): &file; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TUseSkeleton

function TUseSkeleton.Size(const Item: IInterface): &file;
begin
  Result := DoSize(Item);
end;

// TUse

function TUse.DoSize(const Item: IInterface): &file;
// <quorvan:IUse.Size>
begin
  Result := Default(&file);
end;
// </quorvan:IUse.Size>

end.