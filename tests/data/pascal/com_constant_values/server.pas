unit com_constant_valuesServer;

// Server code of the IDL module com_constant_values. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, com_constant_valuesClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TValuesSkeleton = class(QuorvanRuntime.TCorbaDispatch, IValues)
  protected
    procedure DoWrite(const items: PVarArray; const raw: Pointer); virtual; abstract;
    procedure DoItem(const item_: HITEM; const encoding_: ENCODING; const flags: FLAGS_T); virtual; abstract;
  public
    procedure Write(const items: PVarArray; const raw: Pointer); safecall;
    procedure Item(const item_: HITEM; const encoding_: ENCODING; const flags: FLAGS_T); safecall;
  end;

  TValues = class(TValuesSkeleton)
  // <quorvan:IValues>
  // </quorvan:IValues>
  protected
    procedure DoWrite(const items: PVarArray; const raw: Pointer); override;
    procedure DoItem(const item_: HITEM; const encoding_: ENCODING; const flags: FLAGS_T); override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TValuesSkeleton

procedure TValuesSkeleton.Write(const items: PVarArray; const raw: Pointer); safecall;
begin
  DoWrite(items, raw);
end;

procedure TValuesSkeleton.Item(const item_: HITEM; const encoding_: ENCODING; const flags: FLAGS_T); safecall;
begin
  DoItem(item_, encoding_, flags);
end;

// TValues

procedure TValues.DoWrite(const items: PVarArray; const raw: Pointer);
// <quorvan:IValues.Write>
begin
end;
// </quorvan:IValues.Write>

procedure TValues.DoItem(const item_: HITEM; const encoding_: ENCODING; const flags: FLAGS_T);
// <quorvan:IValues.Item>
begin
end;
// </quorvan:IValues.Item>

end.