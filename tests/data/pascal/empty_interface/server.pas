unit empty_interfaceServer;

// Server code of the IDL module Empty. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, empty_interfaceClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TMarkerSkeleton = class(QuorvanRuntime.TCorbaDispatch, IMarker)
  end;

  TMarker = class(TMarkerSkeleton)
  // <quorvan:IMarker>
  // </quorvan:IMarker>
  end;

  TNextSkeleton = class(TMarker, INext)
  protected
    procedure DoRun; virtual; abstract;
  public
    procedure Run;
  end;

  TNext = class(TNextSkeleton)
  // <quorvan:INext>
  // </quorvan:INext>
  protected
    procedure DoRun; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TNextSkeleton

procedure TNextSkeleton.Run;
begin
  DoRun;
end;

// TNext

procedure TNext.DoRun;
// <quorvan:INext.Run>
begin
end;
// </quorvan:INext.Run>

end.