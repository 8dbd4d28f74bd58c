unit ReservedFieldsServer;

// Server code of the IDL module ReservedFields. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, ReservedFieldsClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TUseSkeleton = class(QuorvanRuntime.TCorbaDispatch, IUse)
  protected
    function DoGet: TVisibility; virtual; abstract;
  public
    function Get: TVisibility;
  end;

  TUse = class(TUseSkeleton)
  // <quorvan:IUse>
  // </quorvan:IUse>
  protected
    function DoGet: TVisibility; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TUseSkeleton

function TUseSkeleton.Get: TVisibility;
begin
  Result := DoGet;
end;

// TUse

function TUse.DoGet: TVisibility;
// <quorvan:IUse.Get>
begin
  Result := Default(TVisibility);
end;
// </quorvan:IUse.Get>

end.