unit result_self_paramsServer;

// Server code of the IDL module ResultSelf. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, result_self_paramsClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TClashSkeleton = class(QuorvanRuntime.TCorbaDispatch, IClash)
  protected
    function DoCompute(const Result_, Self_: Integer): Integer; virtual; abstract;
    procedure DoFill(out Result_: WideString); virtual; abstract;
  public
    function Compute(const Result_, Self_: Integer): Integer;
    procedure Fill(out Result_: WideString);
  end;

  TClash = class(TClashSkeleton)
  // <quorvan:IClash>
  // </quorvan:IClash>
  protected
    function DoCompute(const Result_, Self_: Integer): Integer; override;
    procedure DoFill(out Result_: WideString); override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TClashSkeleton

function TClashSkeleton.Compute(const Result_, Self_: Integer): Integer;
begin
  Result := DoCompute(Result_, Self_);
end;

procedure TClashSkeleton.Fill(out Result_: WideString);
begin
  DoFill(Result_);
end;

// TClash

function TClash.DoCompute(const Result_, Self_: Integer): Integer;
// <quorvan:IClash.Compute>
begin
  Result := Default(Integer);
end;
// </quorvan:IClash.Compute>

procedure TClash.DoFill(out Result_: WideString);
// <quorvan:IClash.Fill>
begin
  Result_ := Default(WideString);
end;
// </quorvan:IClash.Fill>

end.