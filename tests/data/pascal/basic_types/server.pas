unit BasicTypesServer;

// Server code of the IDL module BasicTypes. Per interface a skeleton
// class, regenerated from the IDL, and an implementation class whose method
// bodies are yours: write only between the "// <quorvan:...>" and
// "// </quorvan:...>" lines, which quorvanc generate carries over when it
// regenerates this unit. Until filled in, every operation returns default
// values, and secured operations are refused by CheckSecurity unless the
// program installs a security check.

{$IFDEF FPC}{$IFNDEF FPC_OBJFPC}{$MODE DELPHI}{$ENDIF}{$ENDIF}

interface

uses
  QuorvanRuntime, BasicTypesClient
  // <quorvan:uses>
  // </quorvan:uses>
  ;

type
  TAllSkeleton = class(QuorvanRuntime.TCorbaDispatch, IAll)
  protected
    procedure DoTake(const S: SmallInt; const L: Integer; const F: Single; const D: Double; const C: AnsiChar; const W: WideChar; const O: Byte; const B: WordBool; const T: AnsiString; const U: WideString; const A: OleVariant; const X: IInterface); virtual; abstract;
  public
    procedure Take(const S: SmallInt; const L: Integer; const F: Single; const D: Double; const C: AnsiChar; const W: WideChar; const O: Byte; const B: WordBool; const T: AnsiString; const U: WideString; const A: OleVariant; const X: IInterface);
  end;

  TAll = class(TAllSkeleton)
  // <quorvan:IAll>
  // </quorvan:IAll>
  protected
    procedure DoTake(const S: SmallInt; const L: Integer; const F: Single; const D: Double; const C: AnsiChar; const W: WideChar; const O: Byte; const B: WordBool; const T: AnsiString; const U: WideString; const A: OleVariant; const X: IInterface); override;
  end;

implementation

// <quorvan:implementation>
// </quorvan:implementation>

// TAllSkeleton

procedure TAllSkeleton.Take(const S: SmallInt; const L: Integer; const F: Single; const D: Double; const C: AnsiChar; const W: WideChar; const O: Byte; const B: WordBool; const T: AnsiString; const U: WideString; const A: OleVariant; const X: IInterface);
begin
  DoTake(S, L, F, D, C, W, O, B, T, U, A, X);
end;

// TAll

procedure TAll.DoTake(const S: SmallInt; const L: Integer; const F: Single; const D: Double; const C: AnsiChar; const W: WideChar; const O: Byte; const B: WordBool; const T: AnsiString; const U: WideString; const A: OleVariant; const X: IInterface);
// <quorvan:IAll.Take>
begin
end;
// </quorvan:IAll.Take>

end.