unit winrt_baseServer;

// Server code of the IDL module Windows. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, winrt_baseClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TInspectableSkeleton = class(QuorvanRuntime.TCorbaDispatch, IInspectable)
  protected
    procedure DoGetRuntimeClassName(out className_: HSTRING); virtual; abstract;
  public
    procedure GetRuntimeClassName(out className_: HSTRING); safecall;
  end;

  TInspectable = class(TInspectableSkeleton)
  // <quorvan:IInspectable>
  // </quorvan:IInspectable>
  protected
    procedure DoGetRuntimeClassName(out className_: HSTRING); override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TInspectableSkeleton

procedure TInspectableSkeleton.GetRuntimeClassName(out className_: HSTRING); safecall;
begin
  DoGetRuntimeClassName(className_);
end;

// TInspectable

procedure TInspectable.DoGetRuntimeClassName(out className_: HSTRING);
// <quorvan:IInspectable.GetRuntimeClassName>
begin
  className_ := Default(HSTRING);
end;
// </quorvan:IInspectable.GetRuntimeClassName>

end.