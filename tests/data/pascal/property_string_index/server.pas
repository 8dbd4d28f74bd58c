unit property_string_indexServer;

// Server code of the IDL module StringIndex. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, property_string_indexClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TDictionarySkeleton = class(QuorvanRuntime.TCorbaDispatch, IDictionary)
  protected
    function Doget_Value(const Key: AnsiString): WideString; virtual; abstract;
    procedure Doset_Value(const Key: AnsiString; const Value_: WideString); virtual; abstract;
    function Doget_Flag(const Which: WordBool): WordBool; virtual; abstract;
  public
    function get_Value(const Key: AnsiString): WideString;
    procedure set_Value(const Key: AnsiString; const Value_: WideString);
    function get_Flag(const Which: WordBool): WordBool;
  end;

  TDictionary = class(TDictionarySkeleton)
  // <quorvan:IDictionary>
  // </quorvan:IDictionary>
  protected
    function Doget_Value(const Key: AnsiString): WideString; override;
    procedure Doset_Value(const Key: AnsiString; const Value_: WideString); override;
    function Doget_Flag(const Which: WordBool): WordBool; override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TDictionarySkeleton

function TDictionarySkeleton.get_Value(const Key: AnsiString): WideString;
begin
  Result := Doget_Value(Key);
end;

procedure TDictionarySkeleton.set_Value(const Key: AnsiString; const Value_: WideString);
begin
  Doset_Value(Key, Value_);
end;

function TDictionarySkeleton.get_Flag(const Which: WordBool): WordBool;
begin
  Result := Doget_Flag(Which);
end;

// TDictionary

function TDictionary.Doget_Value(const Key: AnsiString): WideString;
// <quorvan:IDictionary.get_Value>
begin
  Result := Default(WideString);
end;
// </quorvan:IDictionary.get_Value>

procedure TDictionary.Doset_Value(const Key: AnsiString; const Value_: WideString);
// <quorvan:IDictionary.set_Value>
begin
end;
// </quorvan:IDictionary.set_Value>

function TDictionary.Doget_Flag(const Which: WordBool): WordBool;
// <quorvan:IDictionary.get_Flag>
begin
  Result := Default(WordBool);
end;
// </quorvan:IDictionary.get_Flag>

end.