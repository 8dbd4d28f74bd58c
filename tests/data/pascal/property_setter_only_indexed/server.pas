unit property_setter_only_indexedServer;

// Server code of the IDL module SetterOnly. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, property_setter_only_indexedClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TStoreSkeleton = class(QuorvanRuntime.TCorbaDispatch, IStore)
  protected
    procedure Doset_Item(const Index: Integer; const Value: WideString); virtual; abstract;
  public
    procedure set_Item(const Index: Integer; const Value: WideString);
  end;

  TStore = class(TStoreSkeleton)
  // <quorvan:IStore>
  // </quorvan:IStore>
  protected
    procedure Doset_Item(const Index: Integer; const Value: WideString); override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TStoreSkeleton

procedure TStoreSkeleton.set_Item(const Index: Integer; const Value: WideString);
begin
  Doset_Item(Index, Value);
end;

// TStore

procedure TStore.Doset_Item(const Index: Integer; const Value: WideString);
// <quorvan:IStore.set_Item>
begin
end;
// </quorvan:IStore.set_Item>

end.