unit clash_record_interfaceServer;

// Server code of the IDL module RecordClash. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, clash_record_interfaceClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TThing_Skeleton = class(QuorvanRuntime.TCorbaDispatch, IThing)
  protected
    function DoGet: TThing; virtual; abstract;
  public
    function Get: TThing;
  end;

  TThing_ = class(TThing_Skeleton)
  // <quorvan:IThing>
  // </quorvan:IThing>
  protected
    function DoGet: TThing; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TThing_Skeleton

function TThing_Skeleton.Get: TThing;
begin
  Result := DoGet;
end;

// TThing_

function TThing_.DoGet: TThing;
// <quorvan:IThing.Get>
begin
  Result := Default(TThing);
end;
// </quorvan:IThing.Get>

end.