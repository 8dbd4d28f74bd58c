unit ComTypesServer;

// Server code of the IDL module ComTypes. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, ComTypesClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TAutomationSkeleton = class(QuorvanRuntime.TCorbaDispatch, IAutomation)
  protected
    function DoName(const Value: OleVariant): WideString; virtual; abstract;
    function DoCheck(const Flag: WordBool): HResult; virtual; abstract;
    function DoCount: Cardinal; virtual; abstract;
  public
    function Name(const Value: OleVariant): WideString;
    function Check(const Flag: WordBool): HResult;
    function Count: Cardinal;
  end;

  TAutomation = class(TAutomationSkeleton)
  // <quorvan:IAutomation>
  // </quorvan:IAutomation>
  protected
    function DoName(const Value: OleVariant): WideString; override;
    function DoCheck(const Flag: WordBool): HResult; override;
    function DoCount: Cardinal; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TAutomationSkeleton

function TAutomationSkeleton.Name(const Value: OleVariant): WideString;
begin
  Result := DoName(Value);
end;

function TAutomationSkeleton.Check(const Flag: WordBool): HResult;
begin
  Result := DoCheck(Flag);
end;

function TAutomationSkeleton.Count: Cardinal;
begin
  Result := DoCount;
end;

// TAutomation

function TAutomation.DoName(const Value: OleVariant): WideString;
// <quorvan:IAutomation.Name>
begin
  Result := Default(WideString);
end;
// </quorvan:IAutomation.Name>

function TAutomation.DoCheck(const Flag: WordBool): HResult;
// <quorvan:IAutomation.Check>
begin
  Result := Default(HResult);
end;
// </quorvan:IAutomation.Check>

function TAutomation.DoCount: Cardinal;
// <quorvan:IAutomation.Count>
begin
  Result := Default(Cardinal);
end;
// </quorvan:IAutomation.Count>

end.