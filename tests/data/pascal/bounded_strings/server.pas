unit bounded_stringsServer;

// Server code of the IDL module Bounded. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, bounded_stringsClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TUseSkeleton = class(QuorvanRuntime.TCorbaDispatch, IUse)
  protected
    function DoName(const Code: TTiny): TShort; virtual; abstract;
  public
    function Name(const Code: TTiny): TShort;
  end;

  TUse = class(TUseSkeleton)
  // <quorvan:IUse>
  // </quorvan:IUse>
  protected
    function DoName(const Code: TTiny): TShort; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TUseSkeleton

function TUseSkeleton.Name(const Code: TTiny): TShort;
begin
  Result := DoName(Code);
end;

// TUse

function TUse.DoName(const Code: TTiny): TShort;
// <quorvan:IUse.Name>
begin
  Result := Default(TShort);
end;
// </quorvan:IUse.Name>

end.