unit com_out_pointer_namesServer;

// Server code of the IDL module com_out_pointer_names. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, com_out_pointer_namesClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TRunningSkeleton = class(QuorvanRuntime.TCorbaDispatch, IRunning)
  protected
    procedure DoGetRunningClass(out lpClsid: TGUID); virtual; abstract;
    procedure DoGetIds(out guid: TGUID; var iid: TGUID); virtual; abstract;
    procedure DoGetClass(out clsid: TGUID); virtual; abstract;
  public
    procedure GetRunningClass(out lpClsid: TGUID); safecall;
    procedure GetIds(out guid: TGUID; var iid: TGUID); safecall;
    procedure GetClass(out clsid: TGUID); safecall;
  end;

  TRunning = class(TRunningSkeleton)
  // <quorvan:IRunning>
  // </quorvan:IRunning>
  protected
    procedure DoGetRunningClass(out lpClsid: TGUID); override;
    procedure DoGetIds(out guid: TGUID; var iid: TGUID); override;
    procedure DoGetClass(out clsid: TGUID); override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TRunningSkeleton

procedure TRunningSkeleton.GetRunningClass(out lpClsid: TGUID); safecall;
begin
  DoGetRunningClass(lpClsid);
end;

procedure TRunningSkeleton.GetIds(out guid: TGUID; var iid: TGUID); safecall;
begin
  DoGetIds(guid, iid);
end;

procedure TRunningSkeleton.GetClass(out clsid: TGUID); safecall;
begin
  DoGetClass(clsid);
end;

// TRunning

procedure TRunning.DoGetRunningClass(out lpClsid: TGUID);
// <quorvan:IRunning.GetRunningClass>
begin
  lpClsid := Default(TGUID);
end;
// </quorvan:IRunning.GetRunningClass>

procedure TRunning.DoGetIds(out guid: TGUID; var iid: TGUID);
// <quorvan:IRunning.GetIds>
begin
  guid := Default(TGUID);
end;
// </quorvan:IRunning.GetIds>

procedure TRunning.DoGetClass(out clsid: TGUID);
// <quorvan:IRunning.GetClass>
begin
  clsid := Default(TGUID);
end;
// </quorvan:IRunning.GetClass>

end.